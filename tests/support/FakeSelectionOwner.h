/*
 * Claims the X11 CLIPBOARD selection with an unmapped window and plays its owner from a background
 * thread. The constructor finishes the window, the claim and the atoms before it starts the
 * thread, which then polls for requests in serve() and hands them to answer(). There a request is
 * served through a property and a notify event, parked in held_ until release() is called, or
 * dropped when its target is unknown. The controlling thread steers and watches the serving one
 * through the three atomics, and uses the connection again only after the join in the destructor.
 */
#pragma once

#include "Platform/X11/XcbConnection.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

// Another program owning the clipboard, on a connection and thread of its own, that answers as it
// is told: fully, only the list of formats, never, or by announcing more data than is allowed. What
// it does not answer it holds, and answers fully once released.
class FakeSelectionOwner {
public:
    enum class Behaviour { answers, formatsOnly, silent, hugeIncremental };

    explicit FakeSelectionOwner(Behaviour behaviour, QByteArray png = {})
        : behaviour_(behaviour), png_(std::move(png)), connection_(XcbConnection::open()) {
        xcb_connection_t* c = connection_->raw();
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window_, connection_->atom("CLIPBOARD"), XCB_CURRENT_TIME);
        // The serving thread reads these atoms without a lock, so they must be set before it
        // starts.
        targets_ = connection_->atom("TARGETS");
        pngAtom_ = connection_->atom("image/png");
        incremental_ = connection_->atom("INCR");
        connection_->flush();
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeSelectionOwner() {
        stop_ = true;
        // Joined first, because serve() keeps using the connection until it sees stop_; requests
        // still held at that point stay unanswered.
        thread_.join();
        xcb_destroy_window(connection_->raw(), window_);
        connection_->flush();
    }

    // Answers what it holds, and every request after, fully.
    void release() { released_ = true; }
    // How many requests it holds unanswered now.
    int held() const { return heldCount_; }

    // A plain picture of `width`×`height` as PNG bytes, `colour` throughout.
    static QByteArray pngOf(int width, int height, QColor colour = Qt::red) {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    void serve() {
        xcb_connection_t* c = connection_->raw();
        while (!stop_) {
            if (released_ && !held_.empty()) {
                // released_ is never set back to false, so answer() cannot push onto held_ while
                // this loop walks it.
                for (const xcb_selection_request_event_t& request : held_) answer(request);
                held_.clear();
                heldCount_ = 0;
            }
            xcb_generic_event_t* event = xcb_poll_for_event(c);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // The top bit marks events sent by another client; masking it off leaves the event's
            // type.
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            }
            // XCB leaves freeing the event to its receiver; answer() has copied whatever it parks.
            std::free(event);
        }
    }

    void answer(const xcb_selection_request_event_t& request) {
        // After a release every behaviour turns into full answers, whether the request is new or
        // replayed from held_.
        const Behaviour behaviour = released_ ? Behaviour::answers : behaviour_;
        const bool holds =
            behaviour == Behaviour::silent || (behaviour == Behaviour::formatsOnly && request.target != targets_);
        if (holds) {
            held_.push_back(request);
            // held_ belongs to this thread, so held() reads this copy of its size instead.
            heldCount_ = int(held_.size());
            return;
        }
        xcb_connection_t* c = connection_->raw();
        // The property is written before the notify event, since that event tells the requestor to
        // read it.
        std::uint32_t property = request.property;
        if (request.target == targets_) {
            const std::uint32_t offered[] = {targets_, pngAtom_};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target == pngAtom_ && behaviour == Behaviour::answers) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, pngAtom_, 8,
                                std::uint32_t(png_.size()), png_.constData());
        } else if (request.target == pngAtom_ && behaviour == Behaviour::hugeIncremental) {
            // 1,258,291,200 bytes are announced under INCR, yet no chunk follows.
            const std::uint32_t announced = 1200u * 1024 * 1024;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, incremental_, 32, 1, &announced);
        } else {
            return;  // the data is never sent
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
        connection_->flush();
    }

    Behaviour behaviour_;
    QByteArray png_;
    std::unique_ptr<XcbConnection> connection_;
    std::uint32_t window_ = 0, targets_ = 0, pngAtom_ = 0, incremental_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> released_ = false;
    std::atomic<int> heldCount_ = 0;
    std::vector<xcb_selection_request_event_t> held_;  // the serving thread's
    std::thread thread_;
};

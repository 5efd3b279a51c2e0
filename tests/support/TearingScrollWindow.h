#pragma once

#include "Engine/Capture/ScrollTestFrames.h"
#include "Platform/X11/XcbConnection.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

// A reader's window that scrolls as many X programs do: the server copies the body's pixels by the
// distance scrolled, and the strip that uncovers is painted by a second request, later. A grab in
// between sees the strip's old rows. Made directly through X (no toolkit backing store), bypassing
// the window manager; `pump()` answers exposures, so call it while waiting.
class TearingScrollWindow {
public:
    TearingScrollWindow(const ScrollTestFrames::Page& page, QPoint position, int top)
        : page_(page), x_(XcbConnection::open()), top_(top), shown_(page.frameAt(top)) {
        xcb_connection_t* c = x_->raw();
        window_ = xcb_generate_id(c);
        const std::uint32_t values[] = {1u, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, x_->root(), std::int16_t(position.x()),
                          std::int16_t(position.y()), std::uint16_t(shown_.width()), std::uint16_t(shown_.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        gc_ = xcb_generate_id(c);
        const std::uint32_t noExposures[] = {0u};
        xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
        xcb_map_window(c, window_);
        sync();
        geometry_ = QRect(position, shown_.size());
    }
    ~TearingScrollWindow() {
        xcb_free_gc(x_->raw(), gc_);
        xcb_destroy_window(x_->raw(), window_);
        x_->flush();
    }
    TearingScrollWindow(const TearingScrollWindow&) = delete;
    TearingScrollWindow& operator=(const TearingScrollWindow&) = delete;

    QRect geometry() const { return geometry_; }
    int top() const { return top_; }

    // Repaints whatever the server asked for, as the window shows it now.
    void pump() {
        bool exposed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->raw())) {
            exposed |= (event->response_type & 0x7f) == XCB_EXPOSE;
            std::free(event);
        }
        if (exposed) paintRows(shown_, 0, shown_.height());
    }

    // The body moves to `top` by a copy on the server; the uncovered strip keeps its old rows until
    // paintUncovered(). Less than the visible body at a time.
    void copyTo(int top) {
        const int distance = std::abs(top - top_);
        const int header = page_.header.height();
        const int kept = page_.visibleBody - distance;
        const int from = top > top_ ? header + distance : header;
        const int to = top > top_ ? header : header + distance;
        xcb_copy_area(x_->raw(), window_, window_, gc_, 0, std::int16_t(from), 0, std::int16_t(to),
                      std::uint16_t(shown_.width()), std::uint16_t(kept));
        shown_ = page_.tornFrameAt(top, top_);
        uncovered_ = {top > top_ ? header + kept : header, distance};
        top_ = top;
        sync();
    }

    void paintUncovered() {
        shown_ = page_.frameAt(top_);
        paintRows(shown_, uncovered_.first, uncovered_.second);
        sync();
    }

private:
    // One request per call, so a grab sees all of the rows or none.
    void paintRows(const QImage& image, int first, int count) {
        const QImage pixels = image.copy(0, first, image.width(), count).convertToFormat(QImage::Format_RGB32);
        xcb_put_image(x_->raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(pixels.width()),
                      std::uint16_t(pixels.height()), 0, std::int16_t(first), 0, x_->screen()->root_depth,
                      std::uint32_t(pixels.sizeInBytes()), pixels.constBits());
    }
    // A round trip: the server has carried out every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(x_->raw(), xcb_get_input_focus(x_->raw()), nullptr)); }

    const ScrollTestFrames::Page& page_;
    std::unique_ptr<XcbConnection> x_;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    QRect geometry_;
    int top_;
    QImage shown_;
    std::pair<int, int> uncovered_{0, 0};  // first row, count
};

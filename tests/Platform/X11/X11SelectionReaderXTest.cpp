#include "Platform/Desktop/SystemClipboard.h"
#include "Platform/X11/X11SelectionReader.h"
#include "Platform/X11/XcbConnection.h"
#include "support/XTools.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <xcb/xcb.h>

namespace {

// Another program owning the clipboard, on a connection and thread of its own, that answers as it
// is told: fully, only the list of formats, never, or by announcing more data than is allowed.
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
        targets_ = connection_->atom("TARGETS");
        pngAtom_ = connection_->atom("image/png");
        incremental_ = connection_->atom("INCR");
        connection_->flush();
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeSelectionOwner() {
        stop_ = true;
        thread_.join();
        xcb_destroy_window(connection_->raw(), window_);
        connection_->flush();
    }

private:
    void serve() {
        xcb_connection_t* c = connection_->raw();
        while (!stop_) {
            xcb_generic_event_t* event = xcb_poll_for_event(c);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            }
            std::free(event);
        }
    }

    void answer(const xcb_selection_request_event_t& request) {
        if (behaviour_ == Behaviour::silent) return;
        xcb_connection_t* c = connection_->raw();
        std::uint32_t property = request.property;
        if (request.target == targets_) {
            const std::uint32_t offered[] = {targets_, pngAtom_};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target == pngAtom_ && behaviour_ == Behaviour::answers) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, pngAtom_, 8,
                                std::uint32_t(png_.size()), png_.constData());
        } else if (request.target == pngAtom_ && behaviour_ == Behaviour::hugeIncremental) {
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
    std::thread thread_;
};

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Whatever the owner does, a read ends by its deadline with the data or a reason, and data past
// the cap is refused from the owner's own announcement, before any of it is fetched.
TEST(X11SelectionReaderXTest, OwnersThatAnswerLateNeverOrTooMuchEndByTheDeadline) {
    using Behaviour = FakeSelectionOwner::Behaviour;
    using Failure = X11SelectionReader::Failure;
    const QByteArray png = pngOf(7, 5);
    const struct {
        Behaviour behaviour;
        std::optional<Failure> targetsFailure;
        std::optional<Failure> dataFailure;
    } cases[] = {
        {Behaviour::answers, std::nullopt, std::nullopt},
        {Behaviour::formatsOnly, std::nullopt, Failure::timedOut},
        {Behaviour::silent, Failure::timedOut, Failure::timedOut},
        {Behaviour::hugeIncremental, std::nullopt, Failure::tooLarge},
    };
    for (const auto& c : cases) {
        const FakeSelectionOwner owner(c.behaviour, png);
        const auto reader = X11SelectionReader::open();
        ASSERT_TRUE(reader);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto targets = reader->targets(QDeadlineTimer(1500));
        const auto data = reader->read("image/png", QDeadlineTimer(1500), qint64(1) << 30);
        EXPECT_LT(elapsed.elapsed(), 10000);  // two deadlines, with room for a busy machine
        if (c.targetsFailure) {
            ASSERT_FALSE(targets);
            EXPECT_EQ(targets.error(), *c.targetsFailure);
        } else {
            ASSERT_TRUE(targets);
            EXPECT_TRUE(targets->contains("image/png"));
        }
        if (c.dataFailure) {
            ASSERT_FALSE(data);
            EXPECT_EQ(data.error(), *c.dataFailure);
        } else {
            ASSERT_TRUE(data);
            EXPECT_EQ(*data, png);
        }
    }
}

// The application's clipboard fetches another program's picture on a worker: the interface thread
// returns at once and its events keep running while the owner stays silent.
TEST(X11SelectionReaderXTest, SystemClipboardFetchLeavesTheInterfaceThreadFree) {
    const QByteArray png = pngOf(9, 4);
    {
        const FakeSelectionOwner owner(FakeSelectionOwner::Behaviour::answers, png);
        SystemClipboard clipboard;
        QFuture<ClipboardFetch> fetched = clipboard.fetch();
        ASSERT_TRUE(XTools::waitUntil([&] { return fetched.isFinished(); }));
        ASSERT_TRUE(fetched.result().data);
        EXPECT_EQ(fetched.result().data->data(QStringLiteral("image/png")), png);
    }
    {
        const FakeSelectionOwner owner(FakeSelectionOwner::Behaviour::silent);
        SystemClipboard clipboard;
        QElapsedTimer call;
        call.start();
        QFuture<ClipboardFetch> fetched = clipboard.fetch();
        EXPECT_LT(call.elapsed(), 1000);
        int turns = 0;
        ASSERT_TRUE(XTools::waitUntil([&] {
            ++turns;  // the event loop turns while the worker waits
            return fetched.isFinished();
        }, 30000));
        EXPECT_GT(turns, 1);
        EXPECT_EQ(fetched.result().failure, ClipboardFetch::Failure::timedOut);
    }
}

#include "Platform/X11/XcbConnection.h"
#include "support/FakeSelectionOwner.h"
#include "support/KorvaneInstance.h"
#include "support/XTools.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

// Asks a window's client whether it is alive, as a window manager does: a _NET_WM_PING client
// message, which the client's event loop returns to the root window.
class WindowPinger {
public:
    explicit WindowPinger(std::uint32_t window) : x_(XcbConnection::open()), window_(window) {
        // Clients return the ping with the root's structure-notify mask.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
        protocols_ = x_->atom("WM_PROTOCOLS");
        ping_ = x_->atom("_NET_WM_PING");
        x_->flush();
    }

    // Milliseconds until the answer came, or nothing when none came within `timeoutMs`.
    std::optional<qint64> roundTrip(int timeoutMs) {
        const std::uint32_t serial = ++serial_;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = protocols_;
        message.data.data32[0] = ping_;
        message.data.data32[1] = serial;
        message.data.data32[2] = window_;
        xcb_send_event(x_->raw(), 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        x_->flush();
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < timeoutMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x_->raw())) {
                const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const bool ours = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                  answer->data.data32[0] == ping_ && answer->data.data32[1] == serial;
                std::free(event);
                if (ours) return elapsed.elapsed();
            }
            QThread::msleep(1);
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<XcbConnection> x_;
    std::uint32_t window_;
    std::uint32_t protocols_ = 0, ping_ = 0, serial_ = 0;
};

bool redShownIn(const QRect& area) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("root.png"));
    if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path})) return false;
    const QImage screen = QImage(path).convertToFormat(QImage::Format_RGB32).copy(area);
    int red = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) red += screen.pixel(x, y) == qRgb(255, 0, 0);
    }
    return red > 1000;
}

}  // namespace

// Another program holding the clipboard that never answers, answers only with its list of formats,
// or announces more data than is allowed: Ctrl+V leaves Korvane's window answering the window
// manager throughout, and a paste from a well-behaved owner afterwards still arrives.
TEST(HostileClipboardXTest, AStuckClipboardOwnerNeverFreezesTheWindow) {
    KorvaneInstance instance({}, {});
    ASSERT_TRUE(instance.start({}));
    std::optional<KorvaneInstance::Window> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = instance.windowNamed(QStringLiteral("Korvane"))).has_value(); }, 20000));
    WindowPinger pinger(window->id.toUInt());
    ASSERT_TRUE(pinger.roundTrip(10000).has_value()) << "the window answers pings at all";

    using Behaviour = FakeSelectionOwner::Behaviour;
    for (const Behaviour behaviour : {Behaviour::silent, Behaviour::formatsOnly, Behaviour::hugeIncremental}) {
        SCOPED_TRACE(int(behaviour));
        const FakeSelectionOwner owner(behaviour);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window->id, QStringLiteral("key"),
                 QStringLiteral("ctrl+v")});
        // Longer than the paste's own deadline. A frozen interface thread waited seconds per request;
        // the bound here is loose so a busy machine cannot fail it, and the slowest answer is reported.
        qint64 slowest = 0;
        QElapsedTimer during;
        during.start();
        while (during.elapsed() < 7000) {
            const std::optional<qint64> answered = pinger.roundTrip(1000);
            ASSERT_TRUE(answered.has_value())
                << "no answer to a ping within 1 s, " << during.elapsed() << " ms into the paste";
            slowest = std::max(slowest, *answered);
            QThread::msleep(20);
        }
        std::printf("slowest ping answer during the paste: %lld ms\n", static_cast<long long>(slowest));
    }

    const FakeSelectionOwner owner(Behaviour::answers, FakeSelectionOwner::pngOf(320, 240));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window->id, QStringLiteral("key"),
             QStringLiteral("ctrl+v")});
    EXPECT_TRUE(waitUntil([&] { return redShownIn(window->geometry); }, 20000));
}

#include "support/KorvaneInstance.h"
#include "support/XTools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// Sends _NET_WM_PING to a window over and over, as a window manager does, and keeps how long each
// answer took: the window answers from its interface thread, so a stall there shows as a late answer.
class PingProbe {
public:
    explicit PingProbe(xcb_window_t window) : window_(window) {
        connection_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        protocols_ = atom(connection_, "WM_PROTOCOLS");
        ping_ = atom(connection_, "_NET_WM_PING");
        // Qt sends the answer to the root window with the structure-notify mask (and the redirect
        // mask the window manager holds): a listener for substructure events alone never hears it.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        thread_ = std::thread([this] { run(); });
    }
    ~PingProbe() {
        stop_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }
    std::vector<double> latencies() const {
        const std::scoped_lock lock(mutex_);
        return latencies_;
    }

private:
    void run() {
        uint32_t serial = 1;
        while (!stop_) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window_;
            event.type = protocols_;
            event.data.data32[0] = ping_;
            event.data.data32[1] = ++serial;
            event.data.data32[2] = window_;
            QElapsedTimer clock;
            clock.start();
            xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(connection_);
            bool answered = false;
            while (!answered && !stop_ && clock.elapsed() < 30000) {
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> reply(xcb_poll_for_event(connection_),
                                                                                 &std::free);
                if (!reply) {
                    ::usleep(200);
                    continue;
                }
                if ((reply->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(reply.get());
                answered = message->type == protocols_ && message->data.data32[0] == ping_ &&
                           message->data.data32[1] == serial;
            }
            if (answered) {
                const std::scoped_lock lock(mutex_);
                latencies_.push_back(clock.nsecsElapsed() / 1e6);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    std::atomic_bool stop_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<double> latencies_;
};

}  // namespace

// A folder of 20,000 pictures opened, jumped through with End and Home and scrolled fast: the window
// keeps answering. (Before the listing left the interface thread, one answer took 10 seconds; before
// focus questions stopped copying the list and tiles stopped scaling on it, 300 to 470 ms.)
TEST(BrowseLargeFolderXTest, TwentyThousandPicturesNeverStallTheWindow) {
    QTemporaryDir pictures;
    QTemporaryDir sources;
    ASSERT_TRUE(pictures.isValid() && sources.isValid());
    // 20 different 800 × 600 JPEGs, then hard links: every name is its own thumbnail.
    for (int i = 0; i < 20; ++i) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 18, 160, 220));
        ASSERT_TRUE(image.save(sources.filePath(QStringLiteral("%1.jpg").arg(i)), "JPEG", 85));
    }
    for (int i = 0; i < 20000; ++i) {
        const QByteArray from = QFile::encodeName(sources.filePath(QStringLiteral("%1.jpg").arg(i % 20)));
        const QByteArray to =
            QFile::encodeName(pictures.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QChar('0'))));
        ASSERT_EQ(::link(from.constData(), to.constData()), 0);
    }

    const QJsonObject english{{QStringLiteral("type"), QStringLiteral("list")},
                              {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}};
    KorvaneInstance instance(KorvaneInstance::Hotkeys{}, QJsonObject{{QStringLiteral("AppleLanguages"), english}});
    ASSERT_TRUE(instance.start({pictures.path()}));
    std::optional<KorvaneInstance::Window> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = instance.windowNamed(QStringLiteral("Korvane"))).has_value(); }, 30000));
    PingProbe probe(xcb_window_t(window->id.toULongLong()));
    const QString id = window->id;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    const auto keys = [&](const QStringList& names) {
        xdotool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                            QStringLiteral("--delay"), QStringLiteral("80")} +
                names);
    };
    // End and Home while the folder is still being listed and after, then the wheel as fast as it turns.
    keys({QStringLiteral("End"), QStringLiteral("Home")});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    keys({QStringLiteral("End"), QStringLiteral("Home"), QStringLiteral("End")});
    const QRect area = window->geometry;
    xdotool(
        {QStringLiteral("mousemove"), QString::number(area.center().x() + 100), QString::number(area.center().y())});
    for (const QString& button : {QStringLiteral("4"), QStringLiteral("5")}) {
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("60"), QStringLiteral("--delay"),
                 QStringLiteral("15"), button});
    }
    keys({QStringLiteral("Home"), QStringLiteral("Page_Down"), QStringLiteral("Page_Down"), QStringLiteral("End")});
    // The thumbnails of the last screen arrive meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(3));

    std::vector<double> latencies = probe.latencies();
    ASSERT_GT(latencies.size(), 50u);
    std::sort(latencies.begin(), latencies.end());
    const double worst = latencies.back();
    const double median = latencies[latencies.size() / 2];
    RecordProperty("ping_median_ms", std::to_string(median));
    RecordProperty("ping_worst_ms", std::to_string(worst));
    std::printf("pings: %zu, median %.1f ms, p99 %.1f ms, worst %.1f ms\n", latencies.size(), median,
                latencies[latencies.size() * 99 / 100], worst);
    // The target is 100 ms at worst (met at a load of 23 on 8 cores: 52 to 70 ms). One ping can wait
    // for a core on a busy machine, so the fence is on the 99th percentile, which the old interface
    // thread's stalls (a whole list copied per focus question, thumbnails scaled on it) pushed to
    // 221 ms against 25 to 39 ms now; the worst only has to stay clear of a freeze.
    EXPECT_LT(latencies[latencies.size() * 99 / 100], 150);
    EXPECT_LT(worst, 1000);
}

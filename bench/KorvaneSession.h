#pragma once

#include "Platform/X11/XcbConnection.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

// Driving Korvane as a user does, for the benchmarks that run it as its own process.
namespace KorvaneSession {

inline void press(const char* keys) {
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

// Presses the keys (X keycodes) in turn, then lets them go in reverse, through the server's XTEST
// extension on `x`: no process starts, so what follows is timed from the moment the keys are sent.
// False without the extension.
inline bool pressKeycodes(XcbConnection& x, std::initializer_list<std::uint8_t> keycodes) {
    static xcb_extension_t xtest = {"XTEST", 0};
    xcb_connection_t* c = x.raw();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xtest);
    if (!extension || !extension->present) return false;
    // FakeInput, minor opcode 2: type, detail, time, root, then the pointer fields unused for keys.
    struct FakeInput {
        std::uint8_t major = 0, minor = 2;
        std::uint16_t length = 0;
        std::uint8_t type = 0, detail = 0;
        std::uint8_t pad0[2]{};
        std::uint32_t time = 0, root = 0;
        std::uint8_t pad1[8]{};
        std::int16_t rootX = 0, rootY = 0;
        std::uint8_t pad2[7]{};
        std::uint8_t deviceID = 0;
    };
    static_assert(sizeof(FakeInput) == 36);
    const auto send = [&](std::uint8_t type, std::uint8_t keycode) {
        static const xcb_protocol_request_t request{.count = 1, .ext = &xtest, .opcode = 2, .isvoid = 1};
        FakeInput input{.type = type, .detail = keycode, .root = x.root()};
        iovec parts[3]{{}, {}, {&input, sizeof input}};
        xcb_send_request(c, 0, parts + 2, &request);
    };
    for (const std::uint8_t keycode : keycodes) send(XCB_KEY_PRESS, keycode);
    for (auto it = std::rbegin(keycodes); it != std::rend(keycodes); ++it) send(XCB_KEY_RELEASE, *it);
    x.flush();
    return true;
}

// Presses `keys` until `done`, a second for each press (a key reaches an overlay only once it holds
// the keyboard, a hot key only once launching is done); false when it never came.
inline bool pressUntil(const char* keys, const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        press(keys);
        for (int i = 0; i < 100 && !done(); ++i) QThread::msleep(10);
    }
    return done();
}

// Runs this program once more for each screen size ("1920x1080x24"), each time on a new Xvfb with a
// window manager: a Qt program keeps the display it started on. Returns the exit status for main.
inline int runOncePerScreenSize(const QStringList& arguments, std::initializer_list<const char*> sizes,
                                const char* childVariable) {
    for (const char* size : sizes) {
        XvfbSession xserver(XvfbSession::Options{.withWindowManager = true, .screenSize = QString::fromLatin1(size)});
        if (!xserver.isRunning()) {
            std::fprintf(stderr, "could not start Xvfb\n");
            return 1;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), arguments.mid(1));
        child.waitForFinished(-1);
    }
    return 0;
}

// Processor time (user and system) of this process's ended and waited-for children.
inline double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of a running process, all threads.
inline double processCpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// A memory figure of a running process from /proc (its "VmRSS:" or "VmHWM:" line), in MiB; 0 when
// unknown.
inline double statusMiB(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

// The picture shown as the desktop, below every other window, from the screen's top left corner;
// shown once this returns.
inline std::unique_ptr<QLabel> showDesktop(const QImage& picture) {
    auto desktop = std::make_unique<QLabel>();
    desktop->setWindowFlags(Qt::FramelessWindowHint);
    desktop->setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    desktop->setPixmap(QPixmap::fromImage(picture));
    desktop->setGeometry(QRect(QPoint(0, 0), picture.size()));
    desktop->show();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return desktop;
}

// The picture as the root window's background, from the screen's top left corner, until the returned
// connection closes. The X server draws it itself wherever a window goes away: a window shown and
// hidden (Korvane's at launch, a toast) leaves no stale pixels while this program, busy measuring,
// draws nothing, so every side of a benchmark captures the same screen.
inline std::unique_ptr<XcbConnection> showRootBackground(const QImage& picture) {
    auto x = XcbConnection::open();
    if (!x) return x;
    xcb_connection_t* c = x->raw();
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, x->screen()->root_depth, pixmap, x->root(), std::uint16_t(pixels.width()),
                      std::uint16_t(pixels.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // As many rows per request as the server takes (its limit is in 4-byte units).
    const std::size_t limit = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    const int rowsPerRequest = std::max(1, int(limit / std::size_t(pixels.bytesPerLine())));
    for (int top = 0; top < pixels.height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, pixels.height() - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(pixels.width()), std::uint16_t(rows), 0,
                      std::int16_t(top), 0, x->screen()->root_depth, std::uint32_t(rows * pixels.bytesPerLine()),
                      pixels.constScanLine(top));
    }
    xcb_change_window_attributes(c, x->root(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, x->root(), 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);                                                // the root keeps it as its background
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // carried out once answered
    return x;
}

}  // namespace KorvaneSession

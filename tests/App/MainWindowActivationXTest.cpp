#include "Platform/X11/XcbConnection.h"
#include "support/XTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

QString visibleMainWindow() {
    int exitCode = 0;
    const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Korvane$")},
                               &exitCode);
    return exitCode == 0 ? id.section(u'\n', 0, 0) : QString();
}

// Hears the window manager take a window named "Korvane" into a frame, which it does when the
// window is mapped: the reparenting is reported to the root window, where this connection listens
// from its creation on.
class FrameListener {
public:
    FrameListener() : x_(XcbConnection::open()) {
        if (!x_) return;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(x_->raw(), xcb_get_input_focus(x_->raw()), nullptr));
    }

    bool listening() const { return x_ != nullptr; }

    // Whether a Korvane window has been framed since the last call.
    bool heardMainWindowFramed() {
        bool heard = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->raw())) {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            heard = heard || ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY && reparent->parent != x_->root() &&
                              x_->text(reparent->window, "_NET_WM_NAME") == QStringLiteral("Korvane"));
            std::free(event);
        }
        return heard;
    }

private:
    std::unique_ptr<XcbConnection> x_;
};

QProcessEnvironment privateEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// True once the running instance has turned its event loop after launching: it drops an unreadable
// launch request (without showing anything) as soon as its folder watch reports it.
bool instanceAnswers(const QTemporaryDir& home) {
    const QString request = home.filePath(QStringLiteral("org.korvane.Korvane/Instance/barrier.json"));
    QFile file(request);
    // Its folder appears once the instance holds its lock.
    if (!waitUntil([&] { return file.open(QIODevice::WriteOnly); }, 20000)) return false;
    file.write("not a request");
    file.close();
    return waitUntil([&] { return !QFile::exists(request); }, 20000);
}

}  // namespace

TEST(MainWindowActivationXTest, LoginLaunchKeepsTheMainWindowHidden) {
    QTemporaryDir home;
    FrameListener listener;
    ASSERT_TRUE(listener.listening());
    QProcess instance;
    instance.setProcessEnvironment(privateEnvironment(home));
    instance.start(QStringLiteral(KORVANE_BINARY), {QStringLiteral("--autostart")});
    ASSERT_TRUE(instance.waitForStarted());
    // Done launching, with the later turns of the event loop behind it: the main window was never
    // shown, not even for a moment, and the instance keeps running.
    EXPECT_TRUE(instanceAnswers(home));
    EXPECT_TRUE(visibleMainWindow().isEmpty());
    EXPECT_FALSE(listener.heardMainWindowFramed());
    EXPECT_EQ(instance.state(), QProcess::Running);

    // The window a second launch asks for is framed as usual (the listener hears it).
    QProcess second;
    second.setProcessEnvironment(privateEnvironment(home));
    second.start(QStringLiteral(KORVANE_BINARY), {});
    EXPECT_TRUE(waitUntil([&] { return listener.heardMainWindowFramed(); }, 20000));
    second.waitForFinished(20000);
    instance.kill();
    instance.waitForFinished(5000);
}

TEST(MainWindowActivationXTest, ClosingTheLastWindowQuitsOnlyWhenNotKeptRunning) {
    for (const bool keepRunning : {false, true}) {
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("org.korvane.Korvane"));
        QFile settings(home.filePath(QStringLiteral("org.korvane.Korvane/Korvane.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral(R"({"korvane.settings.keepRunningInMenuBar": {"type": "bool", "value": %1}})")
                           .arg(keepRunning ? u"true" : u"false")
                           .toUtf8());
        settings.close();

        QProcess instance;
        instance.setProcessEnvironment(privateEnvironment(home));
        instance.start(QStringLiteral(KORVANE_BINARY), {});
        QString window;
        // A launch's first window, as the other launches wait for it.
        ASSERT_TRUE(waitUntil([&] { return !(window = visibleMainWindow()).isEmpty(); }, 30000));
        ASSERT_TRUE(instanceAnswers(home)) << "done launching";
        // A real key press, so the window manager closes the window as a user would.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                 QStringLiteral("alt+F4")});
        if (keepRunning) {
            // The window leaves the screen once the close is handled, and quitting would follow in
            // the same turn of the event loop: an instance that answers afterwards has decided to stay.
            ASSERT_TRUE(waitUntil([] { return visibleMainWindow().isEmpty(); }));
            EXPECT_TRUE(instanceAnswers(home));
            EXPECT_EQ(instance.state(), QProcess::Running);
        } else {
            EXPECT_TRUE(waitUntil([&] { return instance.state() == QProcess::NotRunning; }, 20000));
        }
        instance.kill();
        instance.waitForFinished(5000);
    }
}

TEST(MainWindowActivationXTest, SecondLaunchBringsTheMainWindowForward) {
    QTemporaryDir home;
    const QProcessEnvironment environment = privateEnvironment(home);
    QProcess instance;
    instance.setProcessEnvironment(environment);
    instance.start(QStringLiteral(KORVANE_BINARY), {});

    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = visibleMainWindow()).isEmpty(); }, 30000))
        << xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Korvane")}).toStdString()
        << " state " << instance.state() << " " << instance.readAllStandardError().toStdString();
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), window});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 1240x820"))) << geometry.toStdString();

    // Minimised before the launch has brought its window forward, the window would come back.
    ASSERT_TRUE(instanceAnswers(home)) << "done launching";
    xdotool({QStringLiteral("windowminimize"), window});
    ASSERT_TRUE(waitUntil([] { return visibleMainWindow().isEmpty(); }));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(KORVANE_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitUntil([] { return !visibleMainWindow().isEmpty(); }));

    instance.kill();
    instance.waitForFinished(5000);
}

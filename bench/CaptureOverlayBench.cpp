// Opening the capture overlay, on a 1920×1080 and a 3840×2160 display (one Xvfb with openbox per
// size, both sides measured in the same run on the same display).
//
// Ours, BM_OverlayTriggerToFirstFrame: in-process, from CaptureOverlayTrigger::freezeAndPresent
// (the freeze and present calls the coordinator makes on a hot key) until every overlay window is
// mapped and has painted its first frame. Includes freezing the display (one grab), the window list,
// creating, mapping and painting the window. Target: at most half of the peer's time.
//
// Peer, BM_FlameshotGuiLaunchToOverlay: the command
//     flameshot gui
// started as a fresh process on the same display, until its full-screen window is viewable (its
// map state as the X server reports it). Includes its process start, its screen grab and its window
// map; the frame it paints after mapping is not waited for.
#include "Platform/OwnWindowsHider.h"
#include "Platform/SystemClipboard.h"
#include "Platform/X11ScreenSource.h"
#include "Platform/XcbConnection.h"
#include "State/CaptureOverlayController.h"
#include "State/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureOverlayScreenHost.h"
#include "support/CaptureOverlayTrigger.h"
#include "Views/Capture/CaptureOverlayWindow.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

QString screenLabel() {
    const QSize size = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void BM_OverlayTriggerToFirstFrame(benchmark::State& state) {
    const auto source = X11ScreenSource::open();
    OwnWindowsHider ownWindows;
    SystemClipboard clipboard;
    CaptureOverlayScreenHost host(clipboard);
    CaptureOverlayController controller(host);
    for (auto _ : state) {
        int painted = 0;
        QElapsedTimer clock;
        clock.start();
        const auto opened = CaptureOverlayTrigger::freezeAndPresent(controller, *source, ownWindows, {.onCancel = [] {}});
        if (!opened) {
            state.SkipWithError("could not freeze the display");
            return;
        }
        QList<CaptureOverlayWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<CaptureOverlayWindow*>(widget); window && window->isVisible()) {
                windows.append(window);
                QObject::connect(window, &CaptureOverlayWindow::framePainted, window, [&painted] { ++painted; },
                                 Qt::SingleShotConnection);
            }
        }
        const auto allMapped = [&] {
            return std::all_of(windows.cbegin(), windows.cend(),
                               [](CaptureOverlayWindow* w) { return w->windowHandle() && w->windowHandle()->isExposed(); });
        };
        while (painted < windows.size() || !allMapped()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        controller.dismissAll();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.SetLabel(screenLabel().toStdString());
}

// The peer's full-screen window, once viewable; the window manager may have framed it.
bool viewableFlameshotWindowBelow(XcbConnection& x, xcb_window_t parent, int width, int depth) {
    xcb_connection_t* c = x.raw();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree) return false;
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        if (x.property(children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).value_or(QByteArray()).contains("flameshot")) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
            found = attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->width >= width;
            std::free(attributes);
            std::free(geometry);
        } else if (depth > 0) {
            found = viewableFlameshotWindowBelow(x, children[i], width, depth - 1);
        }
    }
    std::free(tree);
    return found;
}

bool flameshotOverlayViewable(XcbConnection& x, int width) {
    return viewableFlameshotWindowBelow(x, x.root(), width, 1);
}

void BM_FlameshotGuiLaunchToOverlay(benchmark::State& state) {
    const auto x = XcbConnection::open();
    const int width = QGuiApplication::primaryScreen()->size().width();
    for (auto _ : state) {
        QProcess flameshot;
        QElapsedTimer clock;
        clock.start();
        flameshot.start(QStringLiteral("flameshot"), {QStringLiteral("gui")});
        if (!flameshot.waitForStarted(5000)) {
            state.SkipWithError("flameshot is not installed");
            return;
        }
        while (!flameshotOverlayViewable(*x, width) && clock.elapsed() < 10000) QThread::usleep(200);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        flameshot.kill();
        flameshot.waitForFinished(5000);
        while (flameshotOverlayViewable(*x, width)) QThread::msleep(5);
    }
    state.SetLabel(screenLabel().toStdString());
}

}  // namespace

BENCHMARK(BM_OverlayTriggerToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_FlameshotGuiLaunchToOverlay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// One child run per display size: a Qt program keeps the display it started on.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("KORVANE_OVERLAY_BENCH_CHILD")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        QApplication app(argc, argv);
        QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#336699")});
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    QCoreApplication app(argc, argv);
    for (const char* size : {"1920x1080x24", "3840x2160x24"}) {
        XvfbSession xserver(XvfbSession::Options{.withWindowManager = true, .screenSize = QString::fromLatin1(size)});
        if (!xserver.isRunning()) {
            std::fprintf(stderr, "could not start Xvfb\n");
            return 1;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_OVERLAY_BENCH_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
        child.waitForFinished(-1);
    }
    return 0;
}

// Opening the capture overlay, on a 1920×1080 and a 3840×2160 display (one Xvfb with openbox per
// size, both sides measured in the same run on the same display).
//
// Ours, BM_OverlayTriggerToFirstFrame: in-process, from CaptureOverlayTrigger::freezeAndPresent
// (the freeze and present calls the coordinator makes on a hot key) until every overlay window is
// mapped and has painted its first frame. Includes freezing the display (one grab), the window list,
// creating, mapping and painting the window. Target: at most half of the peer's time.
//
// Ours, BM_HotkeyToOverlay: the program as a user runs it (its own process, a login launch), from
// starting the command `xdotool key ctrl+shift+4` until Korvane's full-screen overlay window is
// viewable. Includes xdotool's process start, the key's way through the X server to the global
// grab, freezing the display and mapping the overlay; like the peer, its first frame is not waited for.
// "/0" with the main window hidden (as after a login launch); "/1" with it shown (Ctrl+Alt+P before
// the first press, restored after every Escape): then also hiding it, waiting for the X server
// to report it gone and for the screen below to stay undrawn for 20 ms (at most 150 ms).
//
// Peer, BM_FlameshotGuiLaunchToOverlay: the command
//     flameshot gui
// started as a fresh process on the same display, until its full-screen window is viewable (its
// map state as the X server reports it). Includes its process start, its screen grab and its window
// map; the frame it paints after mapping is not waited for.
#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/Desktop/SystemClipboard.h"
#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "State/CaptureOverlayController.h"
#include "State/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureOverlayScreenHost.h"
#include "support/CaptureOverlayTrigger.h"
#include "Views/Capture/CaptureOverlayWindow.h"
#include "support/KorvaneInstance.h"
#include "support/ViewableWindow.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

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
        const auto opened =
            CaptureOverlayTrigger::freezeAndPresent(controller, *source, ownWindows, {.onCancel = [] {}});
        if (!opened) {
            state.SkipWithError("could not freeze the display");
            return;
        }
        QList<CaptureOverlayWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<CaptureOverlayWindow*>(widget); window && window->isVisible()) {
                windows.append(window);
                QObject::connect(
                    window, &CaptureOverlayWindow::framePainted, window, [&painted] { ++painted; },
                    Qt::SingleShotConnection);
            }
        }
        const auto allMapped = [&] {
            return std::all_of(windows.cbegin(), windows.cend(), [](CaptureOverlayWindow* w) {
                return w->windowHandle() && w->windowHandle()->isExposed();
            });
        };
        while (painted < windows.size() || !allMapped()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        controller.dismissAll();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.SetLabel(screenLabel().toStdString());
}

// Korvane running as a user runs it, with Ctrl+Shift+4 for the region capture.
void BM_HotkeyToOverlay(benchmark::State& state) {
    const auto x = XcbConnection::open();
    const int width = QGuiApplication::primaryScreen()->size().width();
    constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
    KorvaneInstance korvane({{CaptureActionKind::areaOrWindow, {21, ctrlShift}}}, {});
    if (!korvane.start()) {
        state.SkipWithError("Korvane did not start");
        return;
    }
    const auto overlayShown = [&] { return viewableWindowOfClass(*x, "orvane", width); };
    const auto press = [](const char* keys) {
        QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    };
    // The hot key is grabbed once launching is done.
    QElapsedTimer launch;
    launch.start();
    while (!overlayShown() && launch.elapsed() < 20000) {
        press("ctrl+shift+4");
        for (int i = 0; i < 100 && !overlayShown(); ++i) QThread::msleep(10);
    }
    if (state.range(0) == 1) {
        press("Escape");
        for (int i = 0; i < 50 && overlayShown(); ++i) QThread::msleep(10);
        press("ctrl+alt+p");
        QThread::msleep(1500);
    }
    for (auto _ : state) {
        // Escape reaches the overlay once it holds the keyboard: press until it has gone.
        QElapsedTimer closing;
        closing.start();
        while (overlayShown()) {
            if (closing.elapsed() > 10000) {
                state.SkipWithError("the overlay did not close on Escape");
                return;
            }
            press("Escape");
            for (int i = 0; i < 50 && overlayShown(); ++i) QThread::msleep(10);
        }
        // Long enough for a restored main window to be mapped again.
        QThread::msleep(state.range(0) == 1 ? 500 : 100);
        QElapsedTimer clock;
        clock.start();
        press("ctrl+shift+4");
        while (!overlayShown() && clock.elapsed() < 10000) QThread::usleep(200);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QThread::msleep(300);
    }
    press("Escape");
    state.SetLabel(screenLabel().toStdString() + (state.range(0) == 1 ? " main window shown" : " main window hidden"));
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
        while (!viewableWindowOfClass(*x, "flameshot", width) && clock.elapsed() < 10000) QThread::usleep(200);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        flameshot.kill();
        flameshot.waitForFinished(5000);
        while (viewableWindowOfClass(*x, "flameshot", width)) QThread::msleep(5);
    }
    state.SetLabel(screenLabel().toStdString());
}

}  // namespace

BENCHMARK(BM_OverlayTriggerToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_HotkeyToOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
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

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
// The first argument is the main window's state: "/0" hidden (as after a login launch); "/1" shown
// (Ctrl+Alt+P before the first press, restored after every Escape): then also hiding it, waiting
// for the X server to report it gone, for each window it uncovered to start drawing and for the
// screen below to stay undrawn for 20 ms (at most 150 ms in all); "/2" closed by the user (shown, then Ctrl+W): hidden to the tray when there is one,
// minimised when there is none, and left so by each capture. The second argument is the tray: "/0"
// none (closing minimises), "/1" a tray (`trayer`, started before Korvane) holding Korvane's icon.
// The third is the pause before each press: "/0" 100 ms after the last overlay closed, while its
// window is still kept; "/1" 1.5 s, after the idle second that frees it (a new window and backing store).
//
// Peer, BM_FlameshotGuiLaunchToOverlay: the command
//     flameshot gui
// started as a fresh process on the same display, until its full-screen window is viewable (its
// map state as the X server reports it). Includes its process start, its screen grab and its window
// map; the frame it paints after mapping is not waited for.
//
// Both report "cpu_ms": for ours the processor time (all threads, from /proc) Korvane spends from
// the key until 300 ms after its overlay is viewable (the grab, the window, its first frame and its
// upload to the server); for the peer its whole process as the system accounts it for a child
// (killed once viewable). Target: ours at most 0.15 × the peer's.
// Both also report "server_cpu_ms": the X server's processor time over the same span (ours: the key
// until 300 ms after viewable; the peer's: its start until it is gone), which neither cpu_ms counts:
// the grab, drawing into the overlay window, uploads, and answering this bench's polls for the window.
// Ours also reports "server_cpu_to_viewable_ms": the server's share from the key until viewable, the
// work that holds the map back (at 4K a window-sized allocation costs the server 100–300 ms here).
#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/Desktop/SystemClipboard.h"
#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "State/Capture/CaptureOverlayController.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureOverlayScreenHost.h"
#include "KorvaneSession.h"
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

#include <xcb/xcb.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// The X server's process id: the peer of our connection's socket; 0 when unknown.
qint64 xServerPid(const XcbConnection& x) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(xcb_get_file_descriptor(x.raw()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 ? peer.pid : 0;
}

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

enum class MainWindowState { hidden = 0, shown = 1, closed = 2 };

// A system tray on the display while it lives: `trayer`, once it owns the tray selection.
class TrayRunning {
public:
    explicit TrayRunning(XcbConnection& x) {
        tray_.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                               QStringLiteral("--align"), QStringLiteral("right")});
        xcb_connection_t* c = x.raw();
        const std::uint32_t selection = x.atom("_NET_SYSTEM_TRAY_S0");
        QElapsedTimer waited;
        waited.start();
        while (!running_ && waited.elapsed() < 10000 && tray_.state() != QProcess::NotRunning) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
            running_ = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
            if (!running_) QThread::msleep(20);
        }
    }
    ~TrayRunning() {
        tray_.kill();
        tray_.waitForFinished(5000);
    }
    TrayRunning(const TrayRunning&) = delete;
    TrayRunning& operator=(const TrayRunning&) = delete;
    bool running() const { return running_; }

private:
    QProcess tray_;
    bool running_ = false;
};

QString stateLabel(MainWindowState window, bool tray) {
    const char* names[] = {"main window hidden", "main window shown", "main window closed"};
    const char* closed = tray ? " (hidden to the tray)" : " (minimised)";
    return QString::fromLatin1(names[int(window)]) +
           QString::fromLatin1(window == MainWindowState::closed ? closed : "") +
           QString::fromLatin1(tray ? ", tray" : ", no tray");
}

// Korvane running as a user runs it, with Ctrl+Shift+4 for the region capture.
void BM_HotkeyToOverlay(benchmark::State& state) {
    const auto x = XcbConnection::open();
    const int width = QGuiApplication::primaryScreen()->size().width();
    const auto window = MainWindowState(state.range(0));
    const bool withTray = state.range(1) == 1;
    const bool afterIdle = state.range(2) == 1;
    std::optional<TrayRunning> tray;
    if (withTray && !tray.emplace(*x).running()) {
        state.SkipWithError("trayer did not start");
        return;
    }
    constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
    KorvaneInstance korvane({{CaptureActionKind::areaOrWindow, {21, ctrlShift}}}, {});
    if (!korvane.start()) {
        state.SkipWithError("Korvane did not start");
        return;
    }
    using KorvaneSession::press;
    using KorvaneSession::pressUntil;
    const auto overlayShown = [&] { return viewableWindowOfClass(*x, "orvane", width); };
    // Narrower than the screen, wider than the tray icon: the main window (no overlay open then).
    const auto mainWindowShown = [&] { return viewableWindowOfClass(*x, "orvane", 300); };
    // The hot key is grabbed once launching is done.
    pressUntil("ctrl+shift+4", overlayShown);
    if (window != MainWindowState::hidden) {
        pressUntil("Escape", [&] { return !overlayShown(); });
        if (!pressUntil("ctrl+alt+p", mainWindowShown)) {
            state.SkipWithError("the main window did not show");
            return;
        }
        QThread::msleep(1500);
        if (window == MainWindowState::closed && !pressUntil("ctrl+w", [&] { return !mainWindowShown(); })) {
            state.SkipWithError("the main window did not close");
            return;
        }
    }
    const qint64 pid = korvane.process().processId();
    const qint64 serverPid = xServerPid(*x);
    double cpuSeconds = 0;
    double serverSeconds = 0;
    double serverBeforeViewable = 0;
    for (auto _ : state) {
        // Escape reaches the overlay once it holds the keyboard: press until it has gone.
        if (!pressUntil("Escape", [&] { return !overlayShown(); })) {
            state.SkipWithError("the overlay did not close on Escape");
            return;
        }
        // A restored main window mapped again and drawn.
        QElapsedTimer restoring;
        restoring.start();
        while (window == MainWindowState::shown && !mainWindowShown() && restoring.elapsed() < 10000)
            QThread::msleep(10);
        QThread::msleep(window == MainWindowState::shown ? 300 : 100);
        if (afterIdle) QThread::msleep(1500);
        if ((window == MainWindowState::shown) != mainWindowShown()) {
            state.SkipWithError("the main window is not in the state measured");
            return;
        }
        const double cpuBefore = KorvaneSession::processCpuSeconds(pid);
        const double serverBefore = KorvaneSession::processCpuSeconds(serverPid);
        QElapsedTimer clock;
        clock.start();
        press("ctrl+shift+4");
        while (!overlayShown() && clock.elapsed() < 10000) QThread::usleep(200);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        serverBeforeViewable += KorvaneSession::processCpuSeconds(serverPid) - serverBefore;
        // The first frame is drawn within these 300 ms, and counted in the processor time.
        QThread::msleep(300);
        cpuSeconds += KorvaneSession::processCpuSeconds(pid) - cpuBefore;
        serverSeconds += KorvaneSession::processCpuSeconds(serverPid) - serverBefore;
    }
    state.counters["cpu_ms"] = cpuSeconds * 1000.0 / double(state.iterations());
    state.counters["server_cpu_ms"] = serverSeconds * 1000.0 / double(state.iterations());
    state.counters["server_cpu_to_viewable_ms"] = serverBeforeViewable * 1000.0 / double(state.iterations());
    press("Escape");
    state.SetLabel(screenLabel().toStdString() + " " + stateLabel(window, withTray).toStdString() +
                   (afterIdle ? ", after an idle pause" : ""));
}

void BM_FlameshotGuiLaunchToOverlay(benchmark::State& state) {
    const auto x = XcbConnection::open();
    const int width = QGuiApplication::primaryScreen()->size().width();
    const double cpuBefore = KorvaneSession::childrenCpuSeconds();
    const qint64 serverPid = xServerPid(*x);
    double serverSeconds = 0;
    for (auto _ : state) {
        const double serverBefore = KorvaneSession::processCpuSeconds(serverPid);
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
        serverSeconds += KorvaneSession::processCpuSeconds(serverPid) - serverBefore;
    }
    state.counters["server_cpu_ms"] = serverSeconds * 1000.0 / double(state.iterations());
    // Its whole run, killed once viewable: start, grab, map and whatever it drew by then.
    state.counters["cpu_ms"] = (KorvaneSession::childrenCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations());
    state.SetLabel(screenLabel().toStdString());
}

}  // namespace

BENCHMARK(BM_OverlayTriggerToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_HotkeyToOverlay)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0}})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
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
    return KorvaneSession::runOncePerScreenSize(app.arguments(), {"1920x1080x24", "3840x2160x24"},
                                                "KORVANE_OVERLAY_BENCH_CHILD");
}

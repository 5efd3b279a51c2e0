// Saving a full-screen capture to a PNG file, on a 1920×1080 and a 3840×2160 display (one Xvfb with
// openbox per size), all sides measured as commands on the same display in the same run, the screen
// showing the same photo-like picture: the root window's background, which the X server draws again
// itself wherever a window goes away, so a window of Korvane's shown and hidden (at its launch, a
// toast) leaves nothing on screen for any side to capture; each save starts with none of Korvane's
// windows shown.
//
// Ours, BM_KorvaneQuickSave: Korvane running as a user runs it (its own process, a login launch,
// automatic saving on, copying to the clipboard off), from sending Ctrl+Shift+3 through the XTEST
// extension on this program's own X connection until the PNG file is in the save folder (it
// appears only once complete; the wait sleeps on the folder's change notices). Includes the key's
// way through the X server to the global grab, the grab, PNG encoding and the atomic write; no
// process start (a key reaches a running Korvane as a user's does). Each press waits until the last
// save's toast has gone, as a user's first save of a while finds the screen.
//
// Peers, BM_Scrot and BM_Maim: the commands `scrot -o FILE` and `maim FILE`, from process start to
// exit, the file then complete. Each includes its process start (a hot-key daemon starts one for
// every shot too), the grab and its PNG encoding, but not a key's way to such a daemon.
// Target: ours at most half of scrot's, with and without the hog.
//
// "/1" runs ours and scrot with a CPU hog: one busy-looping thread per core (not pinned, at normal
// priority) for the whole run, a machine whose every core is taken. "/0" without.
//
// Beside the time, every side reports counters: "cpu_ms" the processor time one save costs (for
// ours read from /proc for the running Korvane, all its threads; for the peers their whole process
// as the system accounts it for children) and "bytes" the size of the file written. Targets: CPU at
// most scrot's, the file no larger than scrot's.
//
// BM_KorvaneMemoryAfterCapturesAndSaves: Korvane's resident memory 3 s after start ("idle_mib"),
// right after 50 capture overlays (opened with Ctrl+Shift+4, closed with Escape) and 50 quick saves
// taken in turn ("busy_mib"), and after a minute without work ("after_mib"). Target: after_mib
// within 2 MiB of idle_mib.
#include "KorvaneSession.h"
#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/X11/XcbConnection.h"
#include "support/KorvaneInstance.h"
#include "support/ViewableWindow.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <QScreen>

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A photo as the wallpaper with lines of text over it: smooth gradients carrying a camera's fine
// noise (a few levels per pixel), which no row filter predicts, so the compressor works as on a photo.
QImage screenPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    std::uint32_t noise = 2463534242u;
    const auto grain = [&noise] {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        return int(noise & 7) - 4;
    };
    const auto level = [](double value) { return std::clamp(int(value), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb(level(128 + 90 * std::sin(x * 0.004 + y * 0.002) + grain()),
                           level(128 + 90 * std::cos(y * 0.005 - x * 0.001) + grain()),
                           level(128 + 80 * std::sin((x + y) * 0.003) + grain()));
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int row = 0; row < image.height() / 27; ++row) {
        painter.drawText(20, 30 + row * 26, QStringLiteral("Korvane quick save benchmark, line %1").arg(row));
    }
    return image;
}

// Every core busy while it lives: one thread each, spinning.
class CpuHog {
public:
    explicit CpuHog(bool on) {
        const unsigned cores = on ? std::max(1u, std::thread::hardware_concurrency()) : 0u;
        for (unsigned i = 0; i < cores; ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {}
            });
        }
    }
    ~CpuHog() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }
    CpuHog(const CpuHog&) = delete;
    CpuHog& operator=(const CpuHog&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

const char* hogLabel(benchmark::State& state) { return state.range(0) == 1 ? "CPU hog" : "no hog"; }

std::string screenLabel() {
    const QSize size = QGuiApplication::primaryScreen()->size();
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

double residentMiB(qint64 pid) { return KorvaneSession::statusMiB(pid, "VmRSS:"); }

void timeCommand(benchmark::State& state, const QString& program, const QStringList& arguments) {
    const CpuHog hog(state.range(0) == 1);
    const double cpuBefore = KorvaneSession::childrenCpuSeconds();
    const QString file = arguments.last();
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed or is not installed")));
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["cpu_ms"] = (KorvaneSession::childrenCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations());
    state.counters["bytes"] = double(QFileInfo(file).size());
    state.SetLabel(screenLabel() + " " + hogLabel(state));
}

void BM_Scrot(benchmark::State& state) {
    timeCommand(state, QStringLiteral("scrot"),
                {QStringLiteral("-o"), QDir::temp().filePath(QStringLiteral("korvane-bench-scrot.png"))});
}

void BM_Maim(benchmark::State& state) {
    timeCommand(state, QStringLiteral("maim"), {QDir::temp().filePath(QStringLiteral("korvane-bench-maim.png"))});
}

constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
constexpr std::uint32_t quickSaveKeyCode = 20;  // the 3 key
// X keycodes of the left Ctrl and Shift keys (evdev codes + 8).
constexpr std::uint8_t leftCtrl = 37;
constexpr std::uint8_t leftShift = 50;

// Korvane saving every full-screen capture into `shots`, started and its hot key ready; false when
// it did not start.
bool startQuickSaving(KorvaneInstance& configured, const QDir& shots) {
    if (!configured.start()) return false;
    const auto files = [&] { return shots.entryList(QDir::Files).size(); };
    // The hot key is grabbed once launching is done.
    QElapsedTimer launch;
    launch.start();
    while (files() == 0 && launch.elapsed() < 20000) {
        QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        for (int i = 0; i < 100 && files() == 0; ++i) QThread::msleep(10);
    }
    return files() > 0;
}

KorvaneInstance::Hotkeys quickSaveKey() {
    return {{CaptureActionKind::fullscreen, {quickSaveKeyCode, ctrlShift}},
            {CaptureActionKind::areaOrWindow, {21, ctrlShift}}};
}

QJsonObject quickSaveSettings(const QDir& shots) {
    return {{QStringLiteral("korvane.settings.autoSaveToDisk"), KorvaneInstance::boolean(true)},
            {QStringLiteral("korvane.settings.autoCopyToClipboard"), KorvaneInstance::boolean(false)},
            {QStringLiteral("korvane.settings.openInEditorAfterCapture"), KorvaneInstance::boolean(false)},
            {QStringLiteral("korvane.settings.saveDirectoryPath"), KorvaneInstance::text(shots.path())}};
}

// One save: the key pressed once the last toast has gone, until the new file is there; returns
// once the toast of this save is shown. The wait
// sleeps on the folder's change notices, as waiting for a peer's exit does: polling the folder
// would take a core from the program measured.
double quickSave(XcbConnection& x, const QDir& shots) {
    while (viewableWindowOfClass(x, "orvane", 1)) QThread::msleep(20);
    const auto before = shots.entryList(QDir::Files).size();
    const int notices = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(notices, QFile::encodeName(shots.path()).constData(), IN_MOVED_TO | IN_CREATE);
    QElapsedTimer clock;
    clock.start();
    KorvaneSession::pressKeycodes(x, {leftCtrl, leftShift, std::uint8_t(*KeyCodeTable::xKeycode(quickSaveKeyCode))});
    while (shots.entryList(QDir::Files).size() == before && clock.elapsed() < 10000) {
        pollfd waiting{notices, POLLIN, 0};
        ::poll(&waiting, 1, 100);
        char events[4096];
        while (::read(notices, events, sizeof events) > 0) {}
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ::close(notices);
    // The file is there before Korvane has ended the capture (it shows the toast then); a key
    // pressed before that would be dropped as one during a capture.
    QElapsedTimer toast;
    toast.start();
    while (!viewableWindowOfClass(x, "orvane", 1) && toast.elapsed() < 5000) QThread::msleep(5);
    return seconds;
}

void BM_KorvaneMemoryAfterCapturesAndSaves(benchmark::State& state) {
    for (auto _ : state) {
        const QTemporaryDir folder;
        const QDir shots(folder.path());
        KorvaneInstance configured(quickSaveKey(), quickSaveSettings(shots));
        if (!configured.start()) {
            state.SkipWithError("Korvane did not start");
            return;
        }
        const qint64 pid = configured.process().processId();
        QThread::msleep(3000);
        state.counters["idle_mib"] = residentMiB(pid);
        const auto x = XcbConnection::open();
        const int width = QGuiApplication::primaryScreen()->size().width();
        const auto overlayShown = [&] { return viewableWindowOfClass(*x, "orvane", width); };
        for (int i = 0; i < 50; ++i) {
            if (!KorvaneSession::pressUntil("ctrl+shift+4", overlayShown) ||
                !KorvaneSession::pressUntil("Escape", [&] { return !overlayShown(); })) {
                state.SkipWithError("the capture overlay did not open and close");
                return;
            }
            quickSave(*x, shots);
        }
        state.counters["busy_mib"] = residentMiB(pid);
        QThread::msleep(60000);
        state.counters["after_mib"] = residentMiB(pid);
        state.SetIterationTime(1);
    }
    state.SetLabel(screenLabel());
}

void BM_KorvaneQuickSave(benchmark::State& state) {
    const CpuHog hog(state.range(0) == 1);
    const QTemporaryDir folder;
    const QDir shots(folder.path());
    KorvaneInstance configured(quickSaveKey(), quickSaveSettings(shots));
    if (!startQuickSaving(configured, shots)) {
        state.SkipWithError("Korvane did not start");
        return;
    }
    const qint64 pid = configured.process().processId();
    const auto x = XcbConnection::open();
    // The time between saves (waiting for the toast) is idle: it adds next to nothing to the CPU.
    const double cpuBefore = KorvaneSession::processCpuSeconds(pid);
    for (auto _ : state) state.SetIterationTime(quickSave(*x, shots));
    state.counters["cpu_ms"] =
        (KorvaneSession::processCpuSeconds(pid) - cpuBefore) * 1000.0 / double(state.iterations());
    const QFileInfoList saved = shots.entryInfoList(QDir::Files, QDir::Time);
    state.counters["bytes"] = saved.isEmpty() ? 0.0 : double(saved.first().size());
    state.SetLabel(screenLabel() + " " + hogLabel(state));
}

}  // namespace

// Like with like next to each other: ours and scrot without the hog, then both with it.
BENCHMARK(BM_KorvaneQuickSave)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Scrot)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Maim)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_KorvaneQuickSave)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Scrot)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_KorvaneMemoryAfterCapturesAndSaves)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("KORVANE_QUICK_SAVE_BENCH_CHILD")) {
        QCoreApplication app(argc, argv);
        return KorvaneSession::runOncePerScreenSize(app.arguments(), {"1920x1080x24", "3840x2160x24"},
                                                    "KORVANE_QUICK_SAVE_BENCH_CHILD");
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The picture as the desktop, below every other window, drawn by the X server itself.
    const QSize size = QGuiApplication::primaryScreen()->size();
    const auto desktop = KorvaneSession::showRootBackground(screenPicture(size));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Saving a full-screen capture of a 1920×1080 display to a PNG file, all three sides measured as
// commands on the same display in the same run, the screen showing the same colourful picture.
//
// Ours, BM_KorvaneQuickSave: Korvane running as a user runs it (its own process, a login launch,
// automatic saving on, copying to the clipboard off), from starting `xdotool key ctrl+shift+3` until
// the PNG file is in the save folder (it appears only once complete). Includes xdotool's process
// start, the key's way to the global grab, the grab, PNG encoding and the atomic write. Each press
// waits until the last save's toast has gone, as a user's first save of a while finds the screen.
//
// Peers, BM_Scrot and BM_Maim: the commands `scrot -o FILE` and `maim FILE`, from process start to
// exit, the file then complete. Each includes its process start, the grab and its PNG encoding.
// Target: ours at most the faster of the two.
#include "Platform/X11/XcbConnection.h"
#include "support/KorvaneInstance.h"
#include "support/ViewableWindow.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Gradients and text: what a screen of windows compresses like, not a flat colour.
QImage screenPicture() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x * y) % 251);
    }
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int row = 0; row < 40; ++row) {
        painter.drawText(20, 30 + row * 26, QStringLiteral("Korvane quick save benchmark, line %1").arg(row));
    }
    return image;
}

void timeCommand(benchmark::State& state, const QString& program, const QStringList& arguments) {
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
}

void BM_Scrot(benchmark::State& state) {
    timeCommand(state, QStringLiteral("scrot"), {QStringLiteral("-o"), QDir::temp().filePath(QStringLiteral("korvane-bench-scrot.png"))});
}

void BM_Maim(benchmark::State& state) {
    timeCommand(state, QStringLiteral("maim"), {QDir::temp().filePath(QStringLiteral("korvane-bench-maim.png"))});
}

void BM_KorvaneQuickSave(benchmark::State& state) {
    constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
    const QTemporaryDir folder;
    const QDir shots(folder.path());
    KorvaneInstance configured(
        {{CaptureActionKind::fullscreen, {20, ctrlShift}}},
        {{QStringLiteral("korvane.settings.autoSaveToDisk"), KorvaneInstance::boolean(true)},
         {QStringLiteral("korvane.settings.autoCopyToClipboard"), KorvaneInstance::boolean(false)},
         {QStringLiteral("korvane.settings.openInEditorAfterCapture"), KorvaneInstance::boolean(false)},
         {QStringLiteral("korvane.settings.saveDirectoryPath"), KorvaneInstance::text(shots.path())}});
    if (!configured.start()) {
        state.SkipWithError("Korvane did not start");
        return;
    }
    const auto files = [&] { return shots.entryList(QDir::Files).size(); };
    const auto press = [] {
        QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    };
    // The hot key is grabbed once launching is done.
    QElapsedTimer launch;
    launch.start();
    while (files() == 0 && launch.elapsed() < 20000) {
        press();
        for (int i = 0; i < 100 && files() == 0; ++i) QThread::msleep(10);
    }
    const auto x = XcbConnection::open();
    for (auto _ : state) {
        // The last save's toast gone: a window of ours on screen would be hidden for the grab.
        while (viewableWindowOfClass(*x, "orvane", 1)) QThread::msleep(20);
        const auto before = files();
        QElapsedTimer clock;
        clock.start();
        press();
        while (files() == before && clock.elapsed() < 10000) QThread::usleep(200);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

}  // namespace

BENCHMARK(BM_KorvaneQuickSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Scrot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Maim)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char** argv) {
    XvfbSession xserver(XvfbSession::Options{.withWindowManager = true, .screenSize = QStringLiteral("1920x1080x24")});
    if (!xserver.isRunning()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The picture as the desktop, below every other window.
    QLabel desktop;
    desktop.setWindowFlags(Qt::FramelessWindowHint);
    desktop.setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    desktop.setPixmap(QPixmap::fromImage(screenPicture()));
    desktop.setGeometry(0, 0, 1920, 1080);
    desktop.show();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Text capture of a small region from the hot key, ours against the tesseract command on the same
// pixels, on a 1600×1000 Xvfb with openbox. The region is a dialog's message as a desktop shows it
// (334 × 120 px: a Chinese line, an English line and a button label, Qt's own drawing at 13 px),
// painted as the desktop below every window.
//
// Ours, BM_KorvaneTextCapture: Korvane running as a user runs it (its own process, a login launch,
// the text capture on Ctrl+Shift+5). Each capture: the hot key pressed until the overlay shows, the
// region dragged with xdotool; timed from starting `xdotool mouseup` until the clipboard holds the
// recognised text (the clipboard emptied before; this process is told of each new owner by the X
// server and reads the text then: xclip started every 20 ms to read it took a seventh of the two
// cores from the capture it timed). Includes xdotool's process start, the region's grab,
// recognition and the clipboard's hand-over. The first capture after launch is reported apart as
// "first_ms" (engines loading unless the launch's warm-up is done); the timed ones follow it,
// engines warm; "cold_ms" is one more after 65 s idle, when the engines beyond the one of each model
// kept ready have been freed (as for a capture now and then). "accuracy": the text read against the
// truth (1 − edits / characters, spaces ignored); "peak_mib": Korvane's peak resident memory (VmHWM)
// after every capture. Targets: faster than the command; peak memory at most 400 MiB.
//
// Peer, BM_TesseractCommand: `tesseract region.png - -l chi_sim+chi_tra+eng` on the same pixels
// saved as PNG, one OpenMP thread (with its teams as installed it spins against other work for
// tens of seconds on a busy machine), from process start to exit: process start, loading the three
// languages, PNG decoding, recognition.
#include "KorvaneSession.h"
#include "TesseractCommand.h"
#include "support/KorvaneInstance.h"
#include "support/TextFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>

namespace {

const QRect region(400, 300, 334, 120);

QString truth() { return QStringLiteral("无法保存文件：磁盘已满。\nCould not save the file: the disk is full.\nOK"); }

// A light dialog ground with its message and a framed button, on a grey desktop.
QImage desktopPicture() {
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(QColor(90, 100, 110));
    QPainter painter(&image);
    painter.fillRect(region, QColor(246, 245, 244));
    QFont font(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(46, 52, 54));
    const QStringList lines = truth().split(u'\n');
    painter.drawText(region.topLeft() + QPoint(20, 30), lines[0]);
    painter.drawText(region.topLeft() + QPoint(20, 54), lines[1]);
    const QRect button(region.right() - 90, region.bottom() - 36, 70, 26);
    painter.setPen(QColor(190, 190, 190));
    painter.drawRect(button);
    painter.setPen(QColor(46, 52, 54));
    painter.drawText(button, Qt::AlignCenter, lines[2]);
    return image;
}

// The clipboard given to xclip (which keeps it until another program takes it) holding a marker.
void emptyClipboard() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    xclip.write("-");
    xclip.closeWriteChannel();
    xclip.waitForFinished(5000);
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
}

double peakResidentMiB(qint64 pid) { return KorvaneSession::statusMiB(pid, "VmHWM:"); }

// The accuracy as a counter; a text read wrong printed with the truth.
void report(benchmark::State& state, const char* side, const QString& text) {
    const double accuracy = TextFixtures::accuracy(text, truth());
    state.counters["accuracy"] = accuracy;
    if (accuracy < 1.0) {
        std::cerr << "-- " << side << " read: " << QString(text).replace(u'\n', QStringLiteral(" | ")).toStdString()
                  << '\n';
    }
}

struct Capture {
    double seconds = 0;
    QString text;
};

// One capture of the region; nullopt when the overlay or the text never came.
std::optional<Capture> captureText(KorvaneInstance& korvane) {
    if (!KorvaneSession::pressUntil("ctrl+shift+5", [&] { return korvane.overlayShown(); })) return std::nullopt;
    emptyClipboard();
    xdotool({QStringLiteral("mousemove"), QString::number(region.left()), QString::number(region.top()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QString::number(region.center().x()), QString::number(region.center().y())});
    xdotool({QStringLiteral("mousemove"), QString::number(region.right() + 1), QString::number(region.bottom() + 1)});
    // The marker's own change of owner may come in late: each change is read until the text is there.
    QClipboard* const clipboard = QGuiApplication::clipboard();
    Capture capture;
    QEventLoop waiting;
    const auto read = [&] {
        capture.text = clipboard->text();
        if (capture.text.trimmed() != u"-" && !capture.text.isEmpty()) waiting.quit();
    };
    QObject::connect(clipboard, &QClipboard::dataChanged, &waiting, read);
    QTimer::singleShot(60000, &waiting, [&] { waiting.exit(1); });
    QElapsedTimer clock;
    clock.start();
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    read();
    const bool timedOut = (capture.text.trimmed() == u"-" || capture.text.isEmpty()) && waiting.exec() != 0;
    capture.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (timedOut) return std::nullopt;
    // The overlay gone before the next press.
    for (int i = 0; i < 500 && korvane.overlayShown(); ++i) QThread::msleep(20);
    return capture;
}

void BM_KorvaneTextCapture(benchmark::State& state) {
    constexpr std::uint32_t key5 = 23;
    const std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
    KorvaneInstance korvane(
        {{CaptureActionKind::ocr, {key5, ctrlShift}}},
        {{QStringLiteral("korvane.settings.openInEditorAfterCapture"), KorvaneInstance::boolean(false)}});
    if (!korvane.start()) {
        state.SkipWithError("Korvane did not start");
        return;
    }
    const std::optional<Capture> first = captureText(korvane);
    if (!first) {
        state.SkipWithError("the first text capture gave no text");
        return;
    }
    state.counters["first_ms"] = first->seconds * 1000.0;
    QString text = first->text;
    for (auto _ : state) {
        const std::optional<Capture> capture = captureText(korvane);
        if (!capture) {
            state.SkipWithError("a text capture gave no text");
            return;
        }
        state.SetIterationTime(capture->seconds);
        text = capture->text;
    }
    report(state, "ours", text.trimmed());
    // Idle engines are freed after a minute but for the kept ones: a capture after a while finds one of
    // each model loaded.
    QThread::sleep(65);
    const std::optional<Capture> cold = captureText(korvane);
    if (cold) state.counters["cold_ms"] = cold->seconds * 1000.0;
    state.counters["peak_mib"] = peakResidentMiB(korvane.process().processId());
}

void BM_TesseractCommand(benchmark::State& state) {
    const QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("region.png"));
    desktopPicture().copy(region).save(png);
    QString text;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> read = TesseractCommand::read(png);
        if (!read) {
            state.SkipWithError("the tesseract command failed or is not installed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        text = *read;
    }
    report(state, "tesseract", text);
}

}  // namespace

BENCHMARK(BM_KorvaneTextCapture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_TesseractCommand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("KORVANE_TEXT_CAPTURE_BENCH_CHILD")) {
        QCoreApplication app(argc, argv);
        return KorvaneSession::runOncePerScreenSize(app.arguments(), {"1600x1000x24"},
                                                    "KORVANE_TEXT_CAPTURE_BENCH_CHILD");
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The picture as the desktop, below every other window.
    const auto desktop = KorvaneSession::showDesktop(desktopPicture());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

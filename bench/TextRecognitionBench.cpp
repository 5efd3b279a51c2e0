// Recognising a 1920×1080 screenshot of Chinese and English lines, against the tesseract command
// on the same image with the same languages (target: within 1.2× of the command).
#include "Platform/TesseractRecognizer.h"
#include "support/TextFixtures.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

TesseractRecognizer& recognizer() {
    static TesseractRecognizer instance;
    return instance;
}

const QImage& screenshot() {
    static const QImage image = TextFixtures::densePage().image;
    return image;
}

void BM_RecognizeScreenshot(benchmark::State& state) {
    // Language data is loaded once per process and reused; the first call pays for it.
    benchmark::DoNotOptimize(recognizer().recognize(screenshot(), {}));
    for (auto _ : state) {
        auto text = recognizer().recognize(screenshot(), {});
        benchmark::DoNotOptimize(text);
    }
}

void BM_TesseractCommand(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screenshot.png"));
    screenshot().save(path);
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("tesseract"),
                      {path, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("chi_sim+chi_tra+eng")});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("the tesseract command failed (package tesseract-ocr)");
            return;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

}  // namespace

BENCHMARK(BM_RecognizeScreenshot)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TesseractCommand)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recognizer().releaseEngines();
    return 0;
}

// The editor state's heavy operations, each driven through EditorViewModel as the interface does:
// - BM_UndoHistoryMemory: 40 annotation edits on a 5120×2880 image; timed are the 40 edits, and
//   `growth_MB` is the resident memory the edits added (one bitmap is `bitmap_MB`): every snapshot
//   must share the one bitmap, so growth stays far below it.
// - BM_FreeRotate15MP: applyFreeRotate() at 7.3° on a 4480×3360 image: flattened base (cached),
//   the rotation with a growing canvas, the undo step and the rebuilt caches and pixel buffers.
//   BM_RotateKernel15MP is the rotation alone (EditorProcessor::rotate) on the same image.
// - BM_RenderExport5K: renderExportImage(true) of a 5120×2880 image with the backdrop on and a
//   dozen annotations: backdrop and effects pass plus the vector annotations.
// - BM_TextDetection: text regions of a 2560×1440 chat screenshot, in process on a worker thread
//   as the editor runs it (engines warm from an untimed first call; decoded image in memory), and
//   BM_TesseractCommand: the tesseract command with the same languages on the same image as a PNG
//   (process start, language loading, PNG decoding, recognition).
#include "Engine/EditorProcessor.h"
#include "Engine/Editor/TextRedactionEngine.h"
#include "Platform/Recognition/TesseractRecognizer.h"
#include "State/Editor/EditorViewModel.h"
#include "support/PeakMemory.h"
#include "support/TextFixtures.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

namespace {

QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(230, 180, 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 200; ++i)
        painter.fillRect((i * 97) % width, (i * 53) % height, 60, 40, QColor::fromHsv(i % 360, 160, 200));
    return image;
}

AnnotationItem arrowAt(double x) {
    return {QUuid::createUuid(),
            AnnotationKinds::ArrowLine{{x, 100},
                                       {x + 400, 600},
                                       {},
                                       ArrowBodyStyle::tapered,
                                       ArrowHeadStyle::single,
                                       LineDashStyle::solid,
                                       8,
                                       RGBAColor{0.96, 0.24, 0.24, 1}},
            std::nullopt};
}

struct Editor {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel editor{clipboard, recognizer};
};

void BM_UndoHistoryMemory(benchmark::State& state) {
    const QImage image = photo(5120, 2880);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        e.editor.loadImage(image, std::nullopt, std::nullopt);
        state.ResumeTiming();
        const auto grew = peakMemoryGrowth([&] {
            for (int i = 0; i < 40; ++i) e.editor.addAnnotation(arrowAt(i * 100), false);
        });
        growth = grew ? double(*grew) : -1;
        benchmark::DoNotOptimize(e.editor.document()->undoStack.size());
    }
    state.counters["growth_MB"] = growth / (1024 * 1024);
    state.counters["bitmap_MB"] = double(image.sizeInBytes()) / (1024 * 1024);
}

const QImage& fifteenMegapixels() {
    static const QImage image = photo(4480, 3360);
    return image;
}

void BM_FreeRotate15MP(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        e.editor.loadImage(fifteenMegapixels(), std::nullopt, std::nullopt);
        e.editor.setRotateAngle(7.3);
        state.ResumeTiming();
        e.editor.applyFreeRotate();
        benchmark::DoNotOptimize(e.editor.document()->currentImage.width());
    }
}

void BM_RotateKernel15MP(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditorProcessor::rotate(fifteenMegapixels(), 7.3, RGBAColor::transparent(), false));
    }
}

void BM_RenderExport5K(benchmark::State& state) {
    Editor e;
    e.editor.loadImage(photo(5120, 2880), std::nullopt, std::nullopt);
    e.editor.updateBackdrop(false, [](BackdropConfig& backdrop) { backdrop.isEnabled = true; });
    for (int i = 0; i < 10; ++i) e.editor.addAnnotation(arrowAt(i * 450), false);
    e.editor.addAnnotation({QUuid::createUuid(),
                            AnnotationKinds::BlurErase{{200, 1500, 800, 400}, BlurEraseMode::blur, 0.5}, std::nullopt},
                           false);
    e.editor.addAnnotation({QUuid::createUuid(),
                            AnnotationKinds::Text{{2000, 2000},
                                                  QStringLiteral("导出 Export"),
                                                  std::nullopt,
                                                  64,
                                                  true,
                                                  RGBAColor::white(),
                                                  RGBAColor{0.96, 0.24, 0.24, 1},
                                                  true,
                                                  true,
                                                  true,
                                                  std::nullopt},
                            std::nullopt},
                           false);
    for (auto _ : state) benchmark::DoNotOptimize(e.editor.renderExportImage(true));
}

const QImage& chatScreenshot() {
    static const QImage image = [] {
        const QImage tile = TextFixtures::chatBubbles().image;
        QImage screen = TextFixtures::blank({2560, 1440}, QColor(237, 237, 237));
        QPainter painter(&screen);
        for (int y = 0; y < 1440; y += tile.height()) {
            for (int x = 0; x < 2560; x += tile.width()) painter.drawImage(x, y, tile);
        }
        return screen;
    }();
    return image;
}

TesseractRecognizer& recognizer() {
    static TesseractRecognizer instance;
    return instance;
}

void BM_TextDetection(benchmark::State& state) {
    TextRedactionEngine::detectTextRegions(recognizer(), chatScreenshot(), {});  // warm engines
    std::size_t lines = 0;
    for (auto _ : state) {
        const DetectedTextLayout layout =
            QtConcurrent::run([] {
                return TextRedactionEngine::detectTextRegions(recognizer(), chatScreenshot(), {});
            }).result();
        lines = layout.lines.size();
    }
    state.counters["lines"] = double(lines);
}

void BM_TesseractCommand(benchmark::State& state) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chat.png"));
    chatScreenshot().save(png);
    qsizetype lines = 0;
    for (auto _ : state) {
        QProcess tesseract;
        tesseract.start(QStringLiteral("tesseract"),
                        {png, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("chi_sim+chi_tra+eng")});
        if (!tesseract.waitForFinished(600000)) {
            state.SkipWithError("tesseract did not run");
            return;
        }
        lines = QString::fromUtf8(tesseract.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size();
    }
    state.counters["lines"] = double(lines);
}

}  // namespace

BENCHMARK(BM_UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FreeRotate15MP)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RotateKernel15MP)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenderExport5K)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextDetection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TesseractCommand)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recognizer().releaseEngines();
    return 0;
}

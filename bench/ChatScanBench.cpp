// The chat screenshot scan on generated chats (tests/support/ChatScreenshots.h: bubbles, square
// avatars, light theme) of 1170 × 2532 (phone) and 1170 × 20000 (a scrolling capture), in the same
// run and with the same warm recogniser (engines loaded by an untimed first call):
// - BM_Scan: the whole scan (tile copies, recognition with up to two tiles read at once, shape
//   finding, repeats dropped, classification).
// - BM_RecognitionOnly: text-region detection (line finding, reading the rows the scan reads,
//   text regions) of the same tiles one after the other, nothing else: the recognition part.
//   Reading one tile at a time, it can take longer than the whole scan on a tall image.
// - BM_ShapesAndClassification: the scan's own work without recognition: the shape finders on every
//   tile and the classification with the lines found once beforehand.
// Goal: BM_ShapesAndClassification ≤ 0.5 × BM_RecognitionOnly on the same image.
// - BM_LineFinding: finding the text lines of each tile (grey conversion and line grouping, no
//   reading), the first step of recognition.
// - BM_SimilarAvatars/side: the similar-avatar search over the tall image with a noise seed of
//   18, 40 and 150 px (steps 1, 2 and 6), three copies pasted into it.
// - BM_PhoneScan and BM_PhoneTesseractCommand: the whole chat scan of a generated 1170 × 2532 phone
//   group chat (tests/support/ChatSet.h: avatars in both columns, names, timestamps, emoji, a
//   photo), warm recogniser, against the `tesseract` command (chi_sim+chi_tra+eng, its default page
//   segmentation, one OpenMP thread: its teams spin against other work on a busy machine) reading
//   the same image from a PNG in /tmp: process start, model loading, reading and writing its text,
//   as a user running the command would. Goal: scan ≤ 0.5 × the command.
// The process's peak resident memory is printed at the end.
#include "Engine/Editor/ChatRedactionEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/Editor/TextRedactionEngine.h"
#include "Platform/Recognition/TesseractRecognizer.h"
#include "Platform/Recognition/TextLineFinder.h"
#include "support/ChatScreenshots.h"
#include "support/ChatSet.h"
#include "TesseractCommand.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

TesseractRecognizer& recognizer() {
    static TesseractRecognizer instance;
    return instance;
}

const QImage& chat(int height) {
    static std::map<int, QImage> images;
    auto& image = images[height];
    // In the bitmap convention, as every image the editor holds: no engine step converts a copy.
    if (image.isNull())
        image = ImageIOHelper::normalize(ChatScreenshots::make(ChatScreenshots::Layout::bubbles, {1170, height}).image);
    return image;
}

std::vector<DetectedTextLine> linesOf(const QImage& image) {
    static std::map<qint64, std::vector<DetectedTextLine>> cache;
    auto& lines = cache[image.cacheKey()];
    if (lines.empty()) lines = ChatRedactionEngine::scan(recognizer(), image, QRectF(image.rect()), {}).lines;
    return lines;
}

void BM_Scan(benchmark::State& state) {
    const QImage& image = chat(int(state.range(0)));
    linesOf(image);  // warm
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChatRedactionEngine::scan(recognizer(), image, QRectF(image.rect()), {}));
    }
}

void BM_RecognitionOnly(benchmark::State& state) {
    const QImage& image = chat(int(state.range(0)));
    linesOf(image);
    for (auto _ : state) {
        const QRectF scope(image.rect());
        for (const QRectF& tile : ChatRedactionEngine::tiles(scope)) {
            benchmark::DoNotOptimize(TextRedactionEngine::detectTextRegions(
                recognizer(), image.copy(tile.toAlignedRect()), ChatRedactionEngine::rowsRead(tile, scope), {}));
        }
    }
}

void BM_ShapesAndClassification(benchmark::State& state) {
    const QImage& image = chat(int(state.range(0)));
    const std::vector<DetectedTextLine> lines = linesOf(image);
    for (auto _ : state) {
        std::vector<QRectF> squares;
        for (const QRectF& tile : ChatRedactionEngine::tiles(QRectF(image.rect()))) {
            const QImage piece = image.copy(tile.toAlignedRect());
            const std::vector<QRectF> outlines = ChatRedactionEngine::outlines(piece, {});
            const std::vector<QRectF> circles = ChatRedactionEngine::circlesAlongMargins(piece, outlines, {});
            for (const QRectF& r : outlines) squares.push_back(r.translated(tile.topLeft()));
            for (const QRectF& r : circles) squares.push_back(r.translated(tile.topLeft()));
        }
        benchmark::DoNotOptimize(ChatRedactionEngine::classify(image, QRectF(image.rect()), squares, lines));
    }
}

void BM_LineFinding(benchmark::State& state) {
    const QImage& image = chat(int(state.range(0)));
    for (auto _ : state) {
        for (const QRectF& tile : ChatRedactionEngine::tiles(QRectF(image.rect()))) {
            benchmark::DoNotOptimize(
                TextLineFinder::findLines(image.copy(tile.toAlignedRect()).convertToFormat(QImage::Format_Grayscale8)));
        }
    }
}

void BM_SimilarAvatars(benchmark::State& state) {
    const int side = int(state.range(0));
    QImage image = chat(20000);
    const QImage avatar = ChatTestImages::smoothNoise(side, 7);
    for (const QPoint at : {QPoint(500, 3001), QPoint(700, 9003), QPoint(400, 17005)})
        ChatTestImages::paste(image, avatar, at);
    image = ImageIOHelper::normalize(image);
    const QRectF seed(500, 3001, side, side);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChatRedactionEngine::similarAvatars(image, seed, QRectF(image.rect()), {}, {}));
    }
}

const QImage& phoneChat() {
    static const QImage image = ImageIOHelper::normalize(ChatSet::make(ChatSet::specs().front()).image);
    return image;
}

void BM_PhoneScan(benchmark::State& state) {
    const QImage& image = phoneChat();
    ChatRedactionEngine::scan(recognizer(), image, QRectF(image.rect()), {});  // warm
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChatRedactionEngine::scan(recognizer(), image, QRectF(image.rect()), {}));
    }
}

void BM_PhoneTesseractCommand(benchmark::State& state) {
    const QString png = QDir::temp().filePath(QStringLiteral("korvane-chat-bench.png"));
    phoneChat().save(png);
    for (auto _ : state) {
        const std::optional<QString> text = TesseractCommand::read(png);
        if (!text) {
            state.SkipWithError("the tesseract command failed");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
    QFile::remove(png);
}

double peakMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

}  // namespace

BENCHMARK(BM_PhoneScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhoneTesseractCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan)->Arg(2532)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RecognitionOnly)->Arg(2532)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapesAndClassification)->Arg(2532)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LineFinding)->Arg(2532)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SimilarAvatars)->Arg(18)->Arg(40)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recognizer().releaseEngines();
    std::printf("peak resident memory: %.0f MB\n", peakMB());
    return 0;
}

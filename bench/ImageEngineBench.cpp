// Hot paths of the image engine, compared with libvips 8.14 doing the same work on the same machine.
//
// Set KORVANE_BENCH_INPUTS=<folder> to write the inputs as PNG; convert each to libvips' own format
// (vips copy photo.png photo.v) and time, after a warm-up run, against a plain copy of the same file
// (vips copy photo.v out.v) whose time is subtracted:
//   downscale  vips resize photo.v out.v 0.25 --kernel lanczos3
//   rotation   vips rotate photo.v out.v 7.3 --background "255 255 255 255"
//   trim       vips find_trim framed.v --threshold 10 --background "255 255 255"
//   PNG        vips pngsave screen.v out.png --compression 6
//   JPEG       vips jpegsave screen.v out.jpg --Q 88
//   WebP       vips webpsave screen.v out.webp --Q 88     (lossless: --lossless)
//   AVIF       vips heifsave screen.v out.avif --compression av1 --Q 88 --effort 2
//   HEIC       vips heifsave screen.v out.heic --compression hevc --Q 88
//   TIFF       vips tiffsave screen.v out.tif
#include "Engine/EditorProcessor.h"
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"

#include <QDir>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// A photo-like 12-megapixel picture: smooth gradients with fine detail.
const QImage& photo() {
    static const QImage image = [] {
        QImage result = *ImageIOHelper::makeImage(4000, 3000);
        for (int y = 0; y < result.height(); ++y) {
            uchar* p = result.scanLine(y);
            for (int x = 0; x < result.width(); ++x, p += 4) {
                p[0] = uchar(128 + 100 * std::sin(x * 0.01) * std::cos(y * 0.013));
                p[1] = uchar((x ^ y) & 0xff);
                p[2] = uchar((x * 3 + y * 5) / 40 % 256);
                p[3] = 255;
            }
        }
        return result;
    }();
    return image;
}

// The photo inside a 200-pixel white frame, for trimming.
const QImage& framed() {
    static const QImage image = [] {
        QImage result = *ImageIOHelper::makeImage(4400, 3400);
        result.fill(Qt::white);
        for (int y = 0; y < 3000; ++y) {
            std::memcpy(result.scanLine(y + 200) + 200 * 4, photo().constScanLine(y), 4000 * 4);
        }
        return result;
    }();
    return image;
}

// A 1920 × 1080 screenshot: flat panels, text-like strokes, a gradient header and a photo inset.
const QImage& screenshot() {
    static const QImage image = [] {
        QImage result = *ImageIOHelper::makeImage(1920, 1080);
        for (int y = 0; y < 1080; ++y) {
            uchar* p = result.scanLine(y);
            for (int x = 0; x < 1920; ++x, p += 4) {
                int r = 246, g = 246, b = 248;
                if (y < 60) {
                    r = 40 + x / 20, g = 44 + y, b = 52;
                } else if (x < 280) {
                    r = 232, g = 234, b = 238;
                } else if (x > 1200 && x < 1840 && y > 200 && y < 680) {
                    r = (x * y) % 256, g = (x + y) % 256, b = (x ^ y) % 256;
                }
                // Rows of "text": short dark runs on a 22-px line pitch.
                if (y > 90 && (y % 22) < 12 && (y % 22) > 2 && ((x / 7) * 2654435761u >> 28) % 3 != 0 && x % 7 < 5 &&
                    x > 300 && x < 1150) {
                    r = g = b = 30;
                }
                p[0] = uchar(r), p[1] = uchar(g), p[2] = uchar(b), p[3] = 255;
            }
        }
        return result;
    }();
    return image;
}

[[maybe_unused]] const bool inputsWritten = [] {
    const char* folder = std::getenv("KORVANE_BENCH_INPUTS");
    if (!folder) return false;
    const QDir dir(QString::fromLocal8Bit(folder));
    QImageWriter(dir.filePath(QStringLiteral("photo.png"))).write(photo());
    QImageWriter(dir.filePath(QStringLiteral("framed.png"))).write(framed());
    QImageWriter(dir.filePath(QStringLiteral("screen.png"))).write(screenshot());
    return true;
}();

void BM_LanczosDownscale4000x3000To1000x750(benchmark::State& state) {
    photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditorProcessor::resize(photo(), 1000, 750, ResampleMethod::lanczos));
    }
}
BENCHMARK(BM_LanczosDownscale4000x3000To1000x750)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate12Megapixels7_3Degrees(benchmark::State& state) {
    photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditorProcessor::rotate(photo(), 7.3, RGBAColor::white(), false));
    }
}
BENCHMARK(BM_Rotate12Megapixels7_3Degrees)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoTrimFramedPhoto(benchmark::State& state) {
    framed();
    for (auto _ : state) benchmark::DoNotOptimize(EditorProcessor::autoTrimBounds(framed(), 10));
}
BENCHMARK(BM_AutoTrimFramedPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeScreenshot(benchmark::State& state, ExportFormat format, bool lossless) {
    const ExportOptions options{format, 0.88, true, RGBAColor::white(), false, 0.85, lossless};
    qint64 bytes = 0;
    screenshot();
    for (auto _ : state) {
        const auto result = ImageExportEngine::encode(screenshot(), options);
        if (!result) {
            state.SkipWithError("encoding failed");
            return;
        }
        bytes = result->data.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(encodeScreenshot, PNG, ExportFormat::png, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeScreenshot, JPEG, ExportFormat::jpeg, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeScreenshot, WebP, ExportFormat::webp, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeScreenshot, WebPLossless, ExportFormat::webp, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeScreenshot, AVIF, ExportFormat::avif, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeScreenshot, HEIC, ExportFormat::heic, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeScreenshot, TIFF, ExportFormat::tiff, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

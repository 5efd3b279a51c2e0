// The export sheet's size estimate of a 3840×2160 output, and what an option change costs the
// interface while such an estimate runs.
//
// BM_Estimate/<format>: one ImageExportEngine::encode of a 3840×2160 screen-like picture with the
// options the sheet would pass (the whole encoding, pngquant's process included where enabled),
// as the estimate's background task runs it. No file is written.
//
// BM_QualityStepWhileEstimating: one quality step of the sheet's slider (ExportSheetState::setOptions
// on the interface thread: the shared options written, the pending estimate dropped, the 160 ms wait
// restarted, the settings file of a persisting store written) while an AVIF estimate of the same picture encodes on a worker thread. Compare with
// BM_Estimate/AVIF in the same run: a step must cost a tiny fraction of it, that is, never wait.
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/ExportSheetState.h"
#include "support/fakes/FakeClipboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

QGuiApplication& application() {
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A persisting settings store writes here, not into the user's settings.
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        static int argc = 1;
        static char name[] = "ExportEstimateBench";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Gradients and text, partly transparent: what a screenshot with a backdrop compresses like.
const QImage& picture() {
    static const QImage image = [] {
        QImage result(3840, 2160, ImageIOHelper::bitmapFormat);
        for (int y = 0; y < result.height(); ++y) {
            uchar* line = result.scanLine(y);
            for (int x = 0; x < result.width(); ++x) {
                const uchar alpha = (x < 64 || y < 64) ? 0 : 255;
                line[4 * x] = uchar((x % 256) * alpha / 255);
                line[4 * x + 1] = uchar((y % 256) * alpha / 255);
                line[4 * x + 2] = uchar(((x * y) % 251) * alpha / 255);
                line[4 * x + 3] = alpha;
            }
        }
        QPainter painter(&result);
        painter.setPen(Qt::white);
        for (int row = 0; row < 70; ++row) {
            painter.drawText(100, 100 + row * 28,
                             QStringLiteral("Korvane export estimate benchmark, line %1").arg(row));
        }
        return result;
    }();
    return image;
}

struct FormatCase {
    const char* name;
    ExportOptions options;
};

const FormatCase formats[] = {
    {"PNG", {ExportFormat::png, 0.88, true, RGBAColor::white(), false, 0.85, false}},
    {"PNG+pngquant", {ExportFormat::png, 0.88, true, RGBAColor::white(), true, 0.85, false}},
    {"JPEG", {ExportFormat::jpeg, 0.88, true, RGBAColor::white(), false, 0.85, false}},
    {"WebP", {ExportFormat::webp, 0.88, true, RGBAColor::white(), false, 0.85, false}},
    {"WebP-lossless", {ExportFormat::webp, 0.88, true, RGBAColor::white(), false, 0.85, true}},
    {"AVIF", {ExportFormat::avif, 0.88, true, RGBAColor::white(), false, 0.85, false}},
    {"HEIC", {ExportFormat::heic, 0.88, true, RGBAColor::white(), false, 0.85, false}},
    {"TIFF", {ExportFormat::tiff, 0.88, true, RGBAColor::white(), false, 0.85, false}},
};

void BM_Estimate(benchmark::State& state) {
    application();
    const FormatCase& format = formats[state.range(0)];
    state.SetLabel(format.name);
    if (format.options.pngQuantEnabled && !ImageExportEngine::isPngQuantAvailable()) {
        state.SkipWithError("pngquant is not installed");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto encoded = ImageExportEngine::encode(picture(), format.options);
        if (!encoded) {
            state.SkipWithError("encoding failed");
            return;
        }
        bytes = encoded->data.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Estimate)
    ->DenseRange(0, int(std::size(formats)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_QualityStepWhileEstimating(benchmark::State& state) {
    application();
    CaptureSettingsStore settings(true);
    settings.setExportOptions(formats[5].options);  // AVIF
    FakeClipboard clipboard;
    ExportSheetState sheet(
        {"Export", "bench", QString(), picture().size(), [] { return std::optional<QImage>(picture()); }, {}, {}},
        &settings, clipboard);
    sheet.appear();
    // Let the first estimate start encoding on its worker.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ExportSheetState::estimateDelayMs + 40) QCoreApplication::processEvents();
    double quality = 0.4;
    for (auto _ : state) {
        quality = quality >= 1 ? 0.4 : quality + 0.02;
        ExportOptions options = sheet.options();
        options.quality = quality;
        sheet.setOptions(options);
    }
    benchmark::DoNotOptimize(sheet.isEstimating());
}
BENCHMARK(BM_QualityStepWhileEstimating)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

}  // namespace

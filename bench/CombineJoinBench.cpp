// Joining pictures in the combine mode, against libvips and ImageMagick.
//
// Joining: ten and twenty 12-megapixel JPEG files (4000×3000, quality 90) on disk joined downwards
// with a 12-pixel gap (4000×30108 and 4000×60228) and encoded to PNG and to JPEG (quality 90), in
// memory.
//   "/korvane_program": the program's own way, timed as one: the files added to the combine list
//               (CombineViewModel::addImages: each decoded by ImageIOHelper::loadImage, its
//               thumbnail, the preview) and the list exported as the export sheet does it for PNG
//               and JPEG (CombineViewModel::bandEncoder: drawn and encoded band by band).
//   "Add_korvane": the adding alone (addImages as above).
//   "/korvane_list": the export alone, from a list added before the timing starts (neither its
//               time nor its memory counts).
//   "/korvane": files in, file out, as libvips does it: the pictures' sizes read from the files'
//               headers, each picture decoded (ImageIOHelper::loadImage) when the first band shows
//               it, the next one on a thread of its own meanwhile, and let go after the last band
//               showing it; drawn and encoded as in "/korvane_list".
//   "/korvane_whole": the whole-bitmap path that copy, pin and the other formats take: decoding,
//               the list, the full-size render and the export encoder. Twenty make 241 megapixels,
//               past the decode budget: refused with a message before anything is allocated, so
//               it reports an error there.
//   "/libvips": libvips 8.14 in this process: vips_image_new_from_file for each file,
//               vips_arrayjoin across 1 shim 12 and vips_pngsave_buffer / vips_jpegsave_buffer.
//   "/imagemagick": `convert a.jpg … -splice 0x12 -append out.png` as a process (its start included;
//               -splice puts the 12 rows above each picture, so its output has one gap more;
//               small beside seconds of work); writes a file, the others do not. Debian's ImageMagick
//               policy refuses pictures over 16K pixels a side and 256 MiB of memory: the run uses a
//               policy of its own (MAGICK_CONFIGURE_PATH) with room for these pictures.
// Peak memory is reported as the counter "peak_MB" (growth of resident memory over the run).
#include "BenchFixtures.h"
#include "Engine/BandEncoder.h"
#include "Engine/Combine/CombineItems.h"
#include "Engine/Combine/CombineRenderer.h"
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Platform/Images/DecoderBudget.h"
#include "support/PeakMemory.h"
#include "support/fakes/FakeClipboard.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The view model's header speaks Qt's keywords, which this file turns off for libvips' GLib.
#define signals Q_SIGNALS
#define emit Q_EMIT
#include "State/Combine/CombineViewModel.h"
#undef signals
#undef emit

#include <vips/vips.h>

#include <memory>

namespace {

constexpr int pictureCount = 20;

// The twenty files, written once per run.
const QStringList& jpegFiles() {
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList paths;
        for (int i = 0; i < pictureCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar(u'0')));
            BenchFixtures::photo(4000, 3000).save(path, "JPEG", 90);
            paths << path;
        }
        return paths;
    }();
    return files;
}

ExportOptions options(ExportFormat format) { return {format, 0.9, true, RGBAColor::white(), false, 0.8, false}; }

void reportPeak(benchmark::State& state, std::optional<qint64> peak) {
    if (peak) state.counters["peak_MB"] = double(*peak) / (1024 * 1024);
}

// The output of pictures with these sizes, drawn band by band from `source` and encoded.
bool encodeInBands(const std::vector<QSizeF>& sizes, const CombineRenderer::PictureSource& source,
                   ExportFormat format) {
    const CombineSettings settings;
    const CombineLayoutResult layout = CombineRenderer::computeLayout(sizes, settings);
    const auto encoded = BandEncoder::encode(QSize(layout.canvasWidth, layout.canvasHeight), false, options(format),
                                             [&](const BandEncoder::Sink& sink) {
        return CombineRenderer::renderBands(sizes, settings, source, [&](QImage& band, int) { return sink(band); });
    });
    benchmark::DoNotOptimize(encoded);
    return encoded.has_value();
}

void joinKorvane(benchmark::State& state, ExportFormat format) {
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       std::vector<QSizeF> sizes;
                       for (const QString& path : files) sizes.push_back(QSizeF(QImageReader(path).size()));
                       const bool made = encodeInBands(
                           sizes,
                           [&](int index, QSizeF) { return ImageIOHelper::loadImage(files[index]).value_or(QImage()); },
                           format);
                       if (!made) state.SkipWithError("nothing made");
                   }));
    }
}

std::vector<CombineItem> listOf(const QStringList& files) {
    std::vector<CombineItem> items;
    for (const QString& path : files) {
        items.push_back(CombineItems::make(QUuid::createUuid(), QUrl::fromLocalFile(path), std::nullopt,
                                           *ImageIOHelper::loadImage(path)));
    }
    return items;
}

// The combine mode's state as the program has it, with toasts that never time out.
struct CombineMode {
    FakeClipboard clipboard;
    CombineViewModel vm{clipboard};
    CombineMode() {
        BenchFixtures::offscreenApplication();
        vm.scheduler = [](int, QObject*, std::function<void()>) {};
    }

    void add(const QStringList& files) {
        QList<QUrl> urls;
        for (const QString& path : files) urls << QUrl::fromLocalFile(path);
        vm.addImages(urls);
        BenchFixtures::waitForImages(vm.imageLoader());
    }

    bool exportList(ExportFormat format) const {
        const auto encoded = vm.bandEncoder()(options(format));
        benchmark::DoNotOptimize(encoded);
        return encoded.has_value();
    }
};

void BM_Join20Photos_Add_korvane(benchmark::State& state) {
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       CombineMode combine;
                       combine.add(files);
                       if (combine.vm.items().size() != std::size_t(files.size())) state.SkipWithError("not added");
                   }));
    }
}
BENCHMARK(BM_Join20Photos_Add_korvane)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void joinKorvaneProgram(benchmark::State& state, ExportFormat format) {
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       CombineMode combine;
                       combine.add(files);
                       if (!combine.exportList(format)) state.SkipWithError("nothing made");
                   }));
    }
}

void joinKorvaneList(benchmark::State& state, ExportFormat format) {
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    CombineMode combine;
    combine.add(jpegFiles().mid(0, int(state.range(0))));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       if (!combine.exportList(format)) state.SkipWithError("nothing made");
                   }));
    }
}

void joinKorvaneWhole(benchmark::State& state, ExportFormat format) {
    // As the program sets it at start: Qt's reader limit is the budget's second fence.
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       const std::vector<CombineItem> items = listOf(files);
                       const std::optional<QImage> joined =
                           CombineRenderer::render(items, CombineSettings{}, std::nullopt);
                       if (!joined) return state.SkipWithError("refused: past the decode budget");
                       benchmark::DoNotOptimize(ImageExportEngine::encode(*joined, options(format)));
                   }));
    }
}

struct VipsUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};

void joinLibvips(benchmark::State& state, bool png) {
    static const bool ready = [] {
        if (VIPS_INIT("CombineBench") != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    if (!ready) return state.SkipWithError("libvips unavailable");
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       std::vector<VipsImage*> inputs;
                       for (const QString& path : files)
                           inputs.push_back(vips_image_new_from_file(path.toUtf8().constData(), nullptr));
                       VipsImage* joined = nullptr;
                       vips_arrayjoin(inputs.data(), &joined, int(inputs.size()), "across", 1, "shim", 12, nullptr);
                       void* buffer = nullptr;
                       size_t length = 0;
                       if (joined) {
                           if (png) {
                               vips_pngsave_buffer(joined, &buffer, &length, nullptr);
                           } else {
                               vips_jpegsave_buffer(joined, &buffer, &length, "Q", 90, nullptr);
                           }
                       }
                       g_free(buffer);
                       if (joined) g_object_unref(joined);
                       for (VipsImage* input : inputs) g_object_unref(input);
                       if (!length) state.SkipWithError("libvips made nothing");
                   }));
    }
}

void joinImageMagick(benchmark::State& state, const char* extension) {
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    QTemporaryDir out;
    const std::optional<QProcessEnvironment> environment = BenchFixtures::imageMagickEnvironment(out.path());
    if (!environment) return state.SkipWithError("no policy file");
    for (auto _ : state) {
        QStringList arguments = files;
        arguments << QStringLiteral("-background") << QStringLiteral("white") << QStringLiteral("-splice")
                  << QStringLiteral("0x12") << QStringLiteral("-append")
                  << out.filePath(QStringLiteral("joined.") + QLatin1String(extension));
        QProcess convert;
        convert.setProcessEnvironment(*environment);
        convert.start(QStringLiteral("convert"), arguments);
        if (!convert.waitForFinished(600'000) || convert.exitCode() != 0) return state.SkipWithError("convert failed");
    }
}

void BM_Join20Photos_PNG_korvane_program(benchmark::State& state) { joinKorvaneProgram(state, ExportFormat::png); }
void BM_Join20Photos_PNG_korvane(benchmark::State& state) { joinKorvane(state, ExportFormat::png); }
void BM_Join20Photos_PNG_korvane_list(benchmark::State& state) { joinKorvaneList(state, ExportFormat::png); }
void BM_Join20Photos_PNG_korvane_whole(benchmark::State& state) { joinKorvaneWhole(state, ExportFormat::png); }
void BM_Join20Photos_PNG_libvips(benchmark::State& state) { joinLibvips(state, true); }
void BM_Join20Photos_PNG_imagemagick(benchmark::State& state) { joinImageMagick(state, "png"); }
void BM_Join20Photos_JPEG_korvane_program(benchmark::State& state) { joinKorvaneProgram(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_korvane(benchmark::State& state) { joinKorvane(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_korvane_list(benchmark::State& state) { joinKorvaneList(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_korvane_whole(benchmark::State& state) { joinKorvaneWhole(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_libvips(benchmark::State& state) { joinLibvips(state, false); }
void BM_Join20Photos_JPEG_imagemagick(benchmark::State& state) { joinImageMagick(state, "jpg"); }
BENCHMARK(BM_Join20Photos_PNG_korvane_program)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_PNG_korvane)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Join20Photos_PNG_korvane_list)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_PNG_korvane_whole)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_PNG_libvips)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Join20Photos_PNG_imagemagick)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_JPEG_korvane_program)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_JPEG_korvane)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Join20Photos_JPEG_korvane_list)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_JPEG_korvane_whole)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_JPEG_libvips)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Join20Photos_JPEG_imagemagick)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

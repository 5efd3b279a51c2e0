// Joining pictures in the combine mode, against libvips and ImageMagick.
//
// Joining: ten and twenty 12-megapixel JPEG files (4000×3000, quality 90) on disk joined downwards
// with a 12-pixel white gap (4000×30108 and 4000×60228), written to a PNG and to a JPEG file
// (quality 90, 4:2:0 chroma). Every side starts from the JPEG files and ends with the written file.
//   "/korvane": the combine mode's export as the export sheet runs it for PNG and JPEG, timed from
//               the list to the written file: CombineViewModel's band encoder (bands of 1024 rows,
//               each drawn while the one before is encoded on a worker, the PNG's compression spread
//               over the cores; these upright JPEGs drawn at their own size are decoded a few rows
//               at a time straight into the bands that show them, any other picture decoded whole
//               from its file, the next one on a worker meanwhile, and let go after the last band
//               showing it), the file written as it is made, as the sheet saves it
//               (ImageIOHelper::writeFileAtomically streaming into a temporary file renamed at the
//               end). The list is added before the timing starts (the working copies: neither time
//               nor memory counted).
//   "/korvane_program": the same with the adding timed too (CombineViewModel::addImages: each file
//               read at its working size on the image loader's pool, its thumbnail, the preview).
//   "Add_korvane": the adding alone.
//   "/korvane_whole": the whole-bitmap path that copy, pin and the other formats take: decoding,
//               the list, the full-size render and the export encoder, in memory. Twenty make 241
//               megapixels, past the decode budget: refused with a message before anything is
//               allocated, so it reports an error there.
//   "/libvips": libvips 8.14 in this process, as `vips arrayjoin` does the work: each file opened
//               with sequential access (vips_image_new_from_file), vips_arrayjoin across 1, shim 12,
//               background white, and vips_pngsave (its defaults: zlib level 6) or vips_jpegsave
//               (Q 90, chroma subsampled as Korvane's writer does) to the file. libvips runs its
//               pipeline on its own worker threads (one per core).
//   "/imagemagick": `convert a.jpg … -splice 0x12 -append out.png` as a process (its start included;
//               -splice puts the 12 rows above each picture, so its output has one gap more;
//               small beside seconds of work). Debian's ImageMagick policy refuses pictures over 16K
//               pixels a side and 256 MiB of memory: the run uses a policy of its own
//               (MAGICK_CONFIGURE_PATH) with room for these pictures.
// Peak memory is reported as the counter "peak_MB" (growth of resident memory over the run); run one
// benchmark per process (--benchmark_filter) so memory freed by an earlier one does not hide growth.
// Every side but ImageMagick works on threads: compare the real times, not the CPU column.
#include "BenchFixtures.h"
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

// Where each side writes its file; the run's folder goes at the end.
QString outputFile(ExportFormat format) {
    static QTemporaryDir dir;
    return dir.filePath(format == ExportFormat::png ? QStringLiteral("joined.png") : QStringLiteral("joined.jpg"));
}

void reportPeak(benchmark::State& state, std::optional<qint64> peak) {
    if (peak) state.counters["peak_MB"] = double(*peak) / (1024 * 1024);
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

    // As the export sheet saves a band-encoded output: straight into the file.
    bool exportTo(const QString& path, ExportFormat format) {
        const std::atomic_bool never{false};
        const auto encodeInBands = vm.exportRequest().encodeInBands;
        return ImageIOHelper::writeFileAtomically(
                   path, [&](QIODevice& file) { return encodeInBands(options(format), never, file).has_value(); })
            .has_value();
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
                       if (!combine.exportTo(outputFile(format), format)) state.SkipWithError("nothing made");
                   }));
    }
}

void joinKorvane(benchmark::State& state, ExportFormat format) {
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    CombineMode combine;
    combine.add(jpegFiles().mid(0, int(state.range(0))));
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       if (!combine.exportTo(outputFile(format), format)) state.SkipWithError("nothing made");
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

void joinLibvips(benchmark::State& state, ExportFormat format) {
    static const bool ready = [] {
        if (VIPS_INIT("CombineBench") != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    if (!ready) return state.SkipWithError("libvips unavailable");
    const QStringList files = jpegFiles().mid(0, int(state.range(0)));
    const QByteArray path = outputFile(format).toUtf8();
    for (auto _ : state) {
        reportPeak(state, peakMemoryGrowth([&] {
                       std::vector<VipsImage*> inputs;
                       for (const QString& file : files) {
                           inputs.push_back(vips_image_new_from_file(file.toUtf8().constData(), "access",
                                                                     VIPS_ACCESS_SEQUENTIAL, nullptr));
                       }
                       VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
                       VipsImage* joined = nullptr;
                       vips_arrayjoin(inputs.data(), &joined, int(inputs.size()), "across", 1, "shim", 12, "background",
                                      white, nullptr);
                       vips_area_unref(VIPS_AREA(white));
                       int failed = 1;
                       if (joined) {
                           failed = format == ExportFormat::png
                                        ? vips_pngsave(joined, path.constData(), nullptr)
                                        : vips_jpegsave(joined, path.constData(), "Q", 90, "subsample_mode",
                                                        VIPS_FOREIGN_SUBSAMPLE_ON, nullptr);
                           g_object_unref(joined);
                       }
                       for (VipsImage* input : inputs) g_object_unref(input);
                       if (failed) state.SkipWithError("libvips made nothing");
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
void BM_Join20Photos_PNG_korvane_whole(benchmark::State& state) { joinKorvaneWhole(state, ExportFormat::png); }
void BM_Join20Photos_PNG_libvips(benchmark::State& state) { joinLibvips(state, ExportFormat::png); }
void BM_Join20Photos_PNG_imagemagick(benchmark::State& state) { joinImageMagick(state, "png"); }
void BM_Join20Photos_JPEG_korvane_program(benchmark::State& state) { joinKorvaneProgram(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_korvane(benchmark::State& state) { joinKorvane(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_korvane_whole(benchmark::State& state) { joinKorvaneWhole(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_libvips(benchmark::State& state) { joinLibvips(state, ExportFormat::jpeg); }
void BM_Join20Photos_JPEG_imagemagick(benchmark::State& state) { joinImageMagick(state, "jpg"); }
BENCHMARK(BM_Join20Photos_PNG_korvane_program)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Join20Photos_PNG_korvane)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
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

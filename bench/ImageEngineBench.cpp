// Hot paths of the image engine, each timed against libvips 8.14 doing the same work in this process,
// in the same run: "<name>/korvane" is ours, "<name>/libvips" the reference; ours ÷ libvips is the ratio.
//
// Both sides start from pixels decoded into memory beforehand and end with the result in memory: no
// process start, no file I/O. libvips runs with its operation cache off, so every iteration computes,
// on its default thread pool; ours run on their own threads (OpenCV's pool for resampling, the codec
// libraries' own). Each pair gives the same output size with the same settings:
//   Lanczos  4000×3000 → 1000×750 with Lanczos-3 widened by the shrink factor. libvips: vips_reduce
//            (vips_resize would shrink with a box filter first: less work, a different result).
//            Both read 8-bit RGBA and compute in fixed point; ours includes making its weights, its
//            own wrapper (EditorProcessor::resize: the format check and colour-space tag). Run on one
//            thread ("/1") and on each side's default pool ("/0"). Targets: one thread at most
//            libvips', all cores at most 0.7 × libvips'.
//   Rotate   12 MP by 7.3°, bilinear, white corners, on the rotated picture's bounding box.
//            libvips: vips_affine onto the same output area.
//   Trim     the bounds of a photo in a 200-pixel white frame, tolerance 10. libvips: vips_find_trim.
//   Encoders a 1920×1080 screenshot, opaque RGBA, encoded to a buffer. Ours: ImageExportEngine::encode,
//            which includes its flattening and transparency checks; libvips: the *save_buffer calls,
//            with flattening (JPEG) and dropping the opaque alpha (AVIF, HEIC) in the timed pipeline.
//     PNG    zlib level 6, adaptive row filters (Qt's writer keeps libpng's defaults)
//     JPEG   quality 88, 4:2:0, onto white
//     WebP   quality 88; lossless with quality 70 and method 4, as libwebp's simple lossless call
//     AVIF   libaom, quality 88, speed 8 (libvips effort 1), 4:2:0; ours through libavif, libvips
//            through libheif
//     HEIC   x265, quality 88
//     TIFF   uncompressed
// The "bytes" counter gives each side's output size, so a setting that differs shows up there.
#include "Engine/EditorProcessor.h"
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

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

struct VipsUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using VipsImagePtr = std::unique_ptr<VipsImage, VipsUnref>;

// libvips started once, with the operation cache off so that no iteration reuses an earlier result.
bool vipsReady() {
    static const bool ready = [] {
        if (VIPS_INIT("ImageEngineBench") != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    return ready;
}

// The same pixels as a libvips image held in memory (the bench pictures are opaque, so premultiplied
// and straight RGBA bytes agree).
VipsImagePtr toVips(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    VipsImagePtr raw(vips_image_new_from_memory_copy(rgba.constBits(), size_t(rgba.sizeInBytes()), rgba.width(),
                                                     rgba.height(), 4, VIPS_FORMAT_UCHAR));
    VipsImage* tagged = nullptr;
    if (!raw || vips_copy(raw.get(), &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) return {};
    const VipsImagePtr lazy(tagged);
    return VipsImagePtr(vips_image_copy_memory(lazy.get()));
}

VipsImage* vipsPhoto() {
    static const VipsImagePtr image = toVips(photo());
    return image.get();
}

VipsImage* vipsFramed() {
    static const VipsImagePtr image = toVips(framed());
    return image.get();
}

VipsImage* vipsScreenshot() {
    static const VipsImagePtr image = toVips(screenshot());
    return image.get();
}

// Runs a libvips pipeline that ends in an image and computes it into memory.
bool computed(benchmark::State& state, VipsImage* lazy, QSize expected) {
    const VipsImagePtr pipeline(lazy);
    const VipsImagePtr result(lazy ? vips_image_copy_memory(lazy) : nullptr);
    if (!result || QSize(result->Xsize, result->Ysize) != expected) {
        state.SkipWithError("libvips gave no result of the expected size");
        return false;
    }
    return true;
}

// "/1" on one thread (OpenCV's pool and libvips' each set to one), "/0" on the default pools.
int lanczosThreads(const benchmark::State& state) { return state.range(0) == 1 ? 1 : 0; }

void BM_Lanczos4000x3000To1000x750_korvane(benchmark::State& state) {
    photo();
    const int threads = cv::getNumThreads();
    if (lanczosThreads(state) != 0) cv::setNumThreads(lanczosThreads(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditorProcessor::resize(photo(), 1000, 750, ResampleMethod::lanczos));
    }
    cv::setNumThreads(threads);
}
BENCHMARK(BM_Lanczos4000x3000To1000x750_korvane)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lanczos4000x3000To1000x750_libvips(benchmark::State& state) {
    if (!vipsReady() || !vipsPhoto()) return state.SkipWithError("libvips unavailable");
    const int threads = vips_concurrency_get();
    if (lanczosThreads(state) != 0) vips_concurrency_set(lanczosThreads(state));
    for (auto _ : state) {
        VipsImage* out = nullptr;
        vips_reduce(vipsPhoto(), &out, 4.0, 4.0, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
        if (!computed(state, out, {1000, 750})) break;
    }
    vips_concurrency_set(threads);
}
BENCHMARK(BM_Lanczos4000x3000To1000x750_libvips)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr double rotationDegrees = 7.3;

void BM_Rotate12Megapixels7_3Degrees_korvane(benchmark::State& state) {
    photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditorProcessor::rotate(photo(), rotationDegrees, RGBAColor::white(), false));
    }
}
BENCHMARK(BM_Rotate12Megapixels7_3Degrees_korvane)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate12Megapixels7_3Degrees_libvips(benchmark::State& state) {
    if (!vipsReady() || !vipsPhoto()) return state.SkipWithError("libvips unavailable");
    const QSize canvas = EditorProcessor::rotate(photo(), rotationDegrees, RGBAColor::white(), false)->size();
    const double radians = rotationDegrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    VipsArrayInt* area = vips_array_int_newv(4, 0, 0, canvas.width(), canvas.height());
    VipsArrayDouble* white = vips_array_double_newv(4, 255.0, 255.0, 255.0, 255.0);
    VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
    for (auto _ : state) {
        // Turned about the centres, as ours: input centre to the origin, then to the canvas centre.
        VipsImage* out = nullptr;
        vips_affine(vipsPhoto(), &out, c, -s, s, c, "oarea", area, "interpolate", bilinear, "background", white, "idx",
                    -(photo().width() - 1) / 2.0, "idy", -(photo().height() - 1) / 2.0, "odx",
                    (canvas.width() - 1) / 2.0, "ody", (canvas.height() - 1) / 2.0, nullptr);
        if (!computed(state, out, canvas)) break;
    }
    g_object_unref(bilinear);
    vips_area_unref(VIPS_AREA(white));
    vips_area_unref(VIPS_AREA(area));
}
BENCHMARK(BM_Rotate12Megapixels7_3Degrees_libvips)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoTrimFramedPhoto_korvane(benchmark::State& state) {
    framed();
    for (auto _ : state) benchmark::DoNotOptimize(EditorProcessor::autoTrimBounds(framed(), 10));
}
BENCHMARK(BM_AutoTrimFramedPhoto_korvane)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoTrimFramedPhoto_libvips(benchmark::State& state) {
    if (!vipsReady() || !vipsFramed()) return state.SkipWithError("libvips unavailable");
    VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
    for (auto _ : state) {
        int left = 0, top = 0, width = 0, height = 0;
        if (vips_find_trim(vipsFramed(), &left, &top, &width, &height, "threshold", 10.0, "background", white,
                           nullptr) != 0 ||
            QRect(left, top, width, height) != QRect(200, 200, 4000, 3000)) {
            state.SkipWithError("libvips found other bounds");
            break;
        }
    }
    vips_area_unref(VIPS_AREA(white));
}
BENCHMARK(BM_AutoTrimFramedPhoto_libvips)->Unit(benchmark::kMillisecond)->UseRealTime();

void encode_korvane(benchmark::State& state, ExportFormat format, bool lossless) {
    const ExportOptions options{.format = format,
                                .quality = 0.88,
                                .preserveTransparency = true,
                                .backgroundFillColor = RGBAColor::white(),
                                .pngQuantEnabled = false,
                                .pngQuantQuality = 0.85,
                                .webpLossless = lossless};
    qint64 bytes = 0;
    screenshot();
    for (auto _ : state) {
        const auto result = ImageExportEngine::encode(screenshot(), options);
        if (!result) return state.SkipWithError("encoding failed");
        bytes = result->data.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(encode_korvane, PNG, ExportFormat::png, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_korvane, JPEG, ExportFormat::jpeg, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_korvane, WebP, ExportFormat::webp, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_korvane, WebPLossless, ExportFormat::webp, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_korvane, AVIF, ExportFormat::avif, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_korvane, HEIC, ExportFormat::heic, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_korvane, TIFF, ExportFormat::tiff, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// One libvips save into a buffer; 0 when it failed.
using VipsSave = std::function<int(VipsImage* screenshot, void** buffer, size_t* length)>;

void encode_libvips(benchmark::State& state, const VipsSave& save) {
    if (!vipsReady() || !vipsScreenshot()) return state.SkipWithError("libvips unavailable");
    size_t bytes = 0;
    for (auto _ : state) {
        void* buffer = nullptr;
        if (save(vipsScreenshot(), &buffer, &bytes) != 0) return state.SkipWithError(vips_error_buffer());
        g_free(buffer);
    }
    state.counters["bytes"] = double(bytes);
}

// The opaque screenshot without its alpha band, as ours encodes it for AVIF and HEIC.
int withoutAlpha(VipsImage* in, const std::function<int(VipsImage*)>& save) {
    VipsImage* rgb = nullptr;
    if (vips_extract_band(in, &rgb, 0, "n", 3, nullptr) != 0) return -1;
    const VipsImagePtr owned(rgb);
    return save(rgb);
}

const VipsSave vipsPng = [](VipsImage* in, void** buffer, size_t* length) {
    return vips_pngsave_buffer(in, buffer, length, "compression", 6, "filter", VIPS_FOREIGN_PNG_FILTER_ALL, nullptr);
};
const VipsSave vipsJpeg = [](VipsImage* in, void** buffer, size_t* length) {
    VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
    VipsImage* flat = nullptr;
    const int flattened = vips_flatten(in, &flat, "background", white, nullptr);
    vips_area_unref(VIPS_AREA(white));
    if (flattened != 0) return flattened;
    const VipsImagePtr owned(flat);
    return vips_jpegsave_buffer(flat, buffer, length, "Q", 88, nullptr);
};
const VipsSave vipsWebp = [](VipsImage* in, void** buffer, size_t* length) {
    return vips_webpsave_buffer(in, buffer, length, "Q", 88, nullptr);
};
const VipsSave vipsWebpLossless = [](VipsImage* in, void** buffer, size_t* length) {
    return vips_webpsave_buffer(in, buffer, length, "lossless", TRUE, "Q", 70, "effort", 4, nullptr);
};
const VipsSave vipsAvif = [](VipsImage* in, void** buffer, size_t* length) {
    return withoutAlpha(in, [&](VipsImage* rgb) {
        return vips_heifsave_buffer(rgb, buffer, length, "compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1, "Q", 88,
                                    "effort", 1, nullptr);
    });
};
const VipsSave vipsHeic = [](VipsImage* in, void** buffer, size_t* length) {
    return withoutAlpha(in, [&](VipsImage* rgb) {
        return vips_heifsave_buffer(rgb, buffer, length, "compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC, "Q", 88,
                                    nullptr);
    });
};
const VipsSave vipsTiff = [](VipsImage* in, void** buffer, size_t* length) {
    return vips_tiffsave_buffer(in, buffer, length, nullptr);
};

BENCHMARK_CAPTURE(encode_libvips, PNG, vipsPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_libvips, JPEG, vipsJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_libvips, WebP, vipsWebp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_libvips, WebPLossless, vipsWebpLossless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_libvips, AVIF, vipsAvif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_libvips, HEIC, vipsHeic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encode_libvips, TIFF, vipsTiff)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

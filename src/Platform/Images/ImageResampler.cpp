#include "Platform/Images/ImageResampler.h"

#include "Platform/Images/LanczosResampler.h"

#include <QColorSpace>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace ImageResampler {
namespace {

constexpr QImage::Format pixelFormat = QImage::Format_RGBA8888_Premultiplied;

cv::Mat wrap(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

cv::Mat wrap(QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// Kernels with negative lobes can push a colour above its alpha, which is no valid premultiplied
// pixel; pull such colours back.
void clampToAlpha(QImage& image) {
    cv::parallel_for_(cv::Range(0, image.height()), [&image](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* p = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x, p += 4) {
                const uchar a = p[3];
                p[0] = std::min(p[0], a);
                p[1] = std::min(p[1], a);
                p[2] = std::min(p[2], a);
            }
        }
    });
}

// Bilinear sampling of an axis-aligned mapping, in the integers OpenCV's warpAffine uses: coordinates in 1/1024
// rounded to 1/32 of a pixel, weights the products of the two axes' 1/32 fractions, edges
// replicated. An axis-aligned mapping samples each row and column alike, so it runs in two passes (each source
// row across once, then pairs of rows down) instead of a weighted 2 × 2 gather for every pixel: the same
// pixels at a fraction of the work, on the calling thread.
struct LinearTaps {
    // Each sample mixes pixels `first` and `first + 1` as (32 − weight) : weight; a clamped edge moves `first`
    // back and the weight to 0 or 32, so both pixels always lie inside the source.
    std::vector<int> first;
    // (weight << 16) | (32 − weight): the pair multiplied by the two pixels' channels at once.
    std::vector<std::int32_t> weights;
    // The same as bytes, once for each of the four channels.
    std::vector<std::uint64_t> byteWeights;
};

// `fixedPosition(i)` is sample i's position in 1/1024 of a source pixel; `size` at least 2.
LinearTaps linearTaps(int count, int size, const auto& fixedPosition) {
    LinearTaps taps;
    taps.first.resize(std::size_t(count));
    taps.weights.resize(std::size_t(count));
    taps.byteWeights.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // In 1/32 of a pixel, rounded half up as OpenCV rounds it.
        const int position = (fixedPosition(i) + 16) >> 5;
        int index = position >> 5;
        int weight = position & 31;
        if (index < 0) {
            index = 0;
            weight = 0;
        } else if (index >= size - 1) {
            index = size - 2;
            weight = 32;
        }
        taps.first[std::size_t(i)] = index;
        taps.weights[std::size_t(i)] = (weight << 16) | (32 - weight);
        taps.byteWeights[std::size_t(i)] = std::uint64_t((weight << 8) | (32 - weight)) * 0x0001000100010001ULL;
    }
    return taps;
}

#if defined(__x86_64__) && defined(__GNUC__)
// linearRow two pixels at a time: both pairs of pixels in one register, their bytes interleaved (a0 b0 a1 b1 …)
// and multiplied by the byte weights with the pairs summed, in one instruction.
__attribute__((target("ssse3"))) std::size_t linearRowPairs(const uchar* source, const LinearTaps& columns,
                                                            std::uint16_t* out) {
    const std::size_t count = columns.first.size();
    const int* first = columns.first.data();
    const std::uint64_t* weights = columns.byteWeights.data();
    const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    std::size_t x = 0;
    for (; x + 2 <= count; x += 2) {
        const __m128i pixels = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + std::size_t(first[x]) * 4)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + std::size_t(first[x + 1]) * 4)));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_maddubs_epi16(_mm_shuffle_epi8(pixels, order), w));
    }
    return x;
}
#endif

// One source row across: each output pixel's two taps weighted (values up to 255 × 32).
void linearRow(const uchar* source, const LinearTaps& columns, std::uint16_t* out) {
    const std::size_t count = columns.first.size();
    const int* first = columns.first.data();
    const std::int32_t* weights = columns.weights.data();
    std::size_t x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) x = linearRowPairs(source, columns, out);
#endif
#if defined(__SSE2__)
    const auto sample = [&](std::size_t i) {
        // a0 a1 a2 a3 b0 b1 b2 b3, then interleaved as a0 b0 a1 b1 … for the multiply-add.
        const __m128i both = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + std::size_t(first[i]) * 4)), _mm_setzero_si128());
        return _mm_madd_epi16(_mm_unpacklo_epi16(both, _mm_srli_si128(both, 8)), _mm_set1_epi32(weights[i]));
    };
    for (; x + 2 <= count; x += 2) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packs_epi32(sample(x), sample(x + 1)));
    }
#endif
    for (; x < count; ++x) {
        const uchar* a = source + std::size_t(first[x]) * 4;
        const int w = weights[x];
        for (int c = 0; c < 4; ++c)
            out[4 * x + std::size_t(c)] = std::uint16_t(a[c] * (w & 0xffff) + a[c + 4] * (w >> 16));
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen channels of linearColumn. Unpacking and packing stay within each 128-bit lane, so the channels come back
// in order.
__attribute__((target("avx2"))) __m256i linearSixteen(const std::uint16_t* upper, const std::uint16_t* lower,
                                                      __m256i pair) {
    const __m256i half = _mm256_set1_epi32(512);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower));
    const __m256i low =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pair), half), 10);
    const __m256i high =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pair), half), 10);
    return _mm256_packs_epi32(low, high);
}

// linearColumn thirty-two channels at a time.
__attribute__((target("avx2"))) int linearColumnWide(const std::uint16_t* upper, const std::uint16_t* lower,
                                                     std::int32_t weights, uchar* out, int channels) {
    const __m256i pair = _mm256_set1_epi32(weights);
    int i = 0;
    for (; i + 32 <= channels; i += 32) {
        const __m256i bytes = _mm256_packus_epi16(linearSixteen(upper + i, lower + i, pair),
                                                  linearSixteen(upper + i + 16, lower + i + 16, pair));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(bytes, 0xd8));
    }
    return i;
}
#endif

// Two rows of linearRow down: (upper × (32 − f) + lower × f + 512) / 1024, as OpenCV rounds its 15-bit weights.
void linearColumn(const std::uint16_t* upper, const std::uint16_t* lower, std::int32_t weights, uchar* out,
                  int channels) {
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = linearColumnWide(upper, lower, weights, out, channels);
#endif
#if defined(__SSE2__)
    const __m128i pair = _mm_set1_epi32(weights);
    const __m128i half = _mm_set1_epi32(512);
    const auto eight = [&](int at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at));
        const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair), half), 10);
        const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair), half), 10);
        return _mm_packs_epi32(low, high);
    };
    for (; i + 16 <= channels; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight(i), eight(i + 8)));
    }
#endif
    for (; i < channels; ++i) out[i] = uchar((upper[i] * (weights & 0xffff) + lower[i] * (weights >> 16) + 512) >> 10);
}

// Output pixel (x, y) samples the source at (ax·x + bx, ay·y + by).
void linearMap(const cv::Mat& input, QImage& result, double ax, double bx, double ay, double by,
               const RowsDone& rowsDone) {
    if (input.cols < 2 || input.rows < 2) {
        // Too narrow to pair pixels: OpenCV's own warp.
        cv::Mat output = wrap(result);
        cv::warpAffine(input, output, cv::Matx23d(ax, 0, bx, 0, ay, by), output.size(),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        if (rowsDone) rowsDone(0, result.height());
        return;
    }
    const LinearTaps columns = linearTaps(
        result.width(), input.cols, [&](int x) { return int(std::lrint(bx * 1024)) + int(std::lrint(ax * x * 1024)); });
    const LinearTaps rows =
        linearTaps(result.height(), input.rows, [&](int y) { return int(std::lrint((ay * y + by) * 1024)); });
    const int channels = result.width() * 4;
    // The two source rows last run across, by their index.
    std::vector<std::uint16_t> buffers[2] = {std::vector<std::uint16_t>(std::size_t(channels)),
                                             std::vector<std::uint16_t>(std::size_t(channels))};
    int held[2] = {-1, -1};
    const auto across = [&](int row, int keep) -> const std::uint16_t* {
        for (int k = 0; k < 2; ++k) {
            if (held[k] == row) return buffers[k].data();
        }
        // Into the buffer not holding the other row still needed.
        const int k = held[0] == keep ? 1 : 0;
        linearRow(input.ptr<uchar>(row), columns, buffers[k].data());
#if defined(__SSE2__)
        // The gathers wait on memory: ask for the row after next while this one is worked on.
        if (row + 2 < input.rows) {
            const char* next = input.ptr<char>(row + 2) + std::size_t(columns.first.front()) * 4;
            const char* end = input.ptr<char>(row + 2) + std::size_t(columns.first.back() + 2) * 4;
            for (; next < end; next += 64) _mm_prefetch(next, _MM_HINT_T0);
        }
#endif
        held[k] = row;
        return buffers[k].data();
    };
    // Bands of about 64 KiB, handed over while they are still in the processor's cache.
    const int band = std::max(1, int((qsizetype(64) << 10) / result.bytesPerLine()));
    int bandStart = 0;
    for (int y = 0; y < result.height(); ++y) {
        const int top = rows.first[std::size_t(y)];
        const std::uint16_t* upper = across(top, top + 1);
        const std::uint16_t* lower = across(top + 1, top);
        linearColumn(upper, lower, rows.weights[std::size_t(y)], result.scanLine(y), channels);
        if (rowsDone && (y + 1 - bandStart == band || y + 1 == result.height())) {
            rowsDone(bandStart, y + 1);
            bandStart = y + 1;
        }
    }
}

}  // namespace

QImage resize(const QImage& image, QSize target, Filter filter) {
    const QImage source = image.convertToFormat(pixelFormat);
    QImage result(target, pixelFormat);
    if (source.isNull() || result.isNull()) return {};
    cv::Mat output = wrap(result);
    if (filter == Filter::nearest) {
        cv::resize(wrap(source), output, output.size(), 0, 0, cv::INTER_NEAREST_EXACT);
        result.setColorSpace(source.colorSpace());
        return result;
    }
    if (filter == Filter::lanczos) {
        LanczosResampler::resize(source, result);
        result.setColorSpace(source.colorSpace());
        return result;
    }
    cv::Mat input = wrap(source);
    const cv::Size reduced(std::min(input.cols, 2 * target.width()), std::min(input.rows, 2 * target.height()));
    cv::Mat averaged;
    if (reduced != input.size()) {
        cv::resize(input, averaged, reduced, 0, 0, cv::INTER_AREA);
        input = averaged;
    }
    if (input.size() == output.size()) {
        input.copyTo(output);
    } else if (filter == Filter::linear) {
        cv::resize(input, output, output.size(), 0, 0, cv::INTER_LINEAR);
    } else {
        cv::resize(input, output, output.size(), 0, 0, cv::INTER_CUBIC);
        clampToAlpha(result);
    }
    result.setColorSpace(source.colorSpace());
    return result;
}

QImage mapOnto(const QImage& image, const QRectF& placement, const QRect& area, Filter filter) {
    if (image.depth() != 32) return mapOnto(image.convertToFormat(pixelFormat), placement, area, filter);
    if (image.isNull() || area.isEmpty() || !(placement.width() > 0) || !(placement.height() > 0)) return {};
    QImage result(area.size(), image.format());
    if (result.isNull() || !mapOnto(image, placement, area, filter, result)) return {};
    return result;
}

bool mapOnto(const QImage& image, const QRectF& placement, const QRect& area, Filter filter, QImage& result,
             const RowsDone& rowsDone) {
    if (image.depth() != 32 || image.isNull() || area.isEmpty() || !(placement.width() > 0) ||
        !(placement.height() > 0) || result.size() != area.size() || result.format() != image.format())
        return false;
    // Source pixels per device pixel along each axis.
    const double sx = image.width() / placement.width();
    const double sy = image.height() / placement.height();
    // The source span the area reads, with a pixel of slack for the filter.
    const QRect span = QRectF((area.left() - placement.left()) * sx - 2, (area.top() - placement.top()) * sy - 2,
                              area.width() * sx + 4, area.height() * sy + 4)
                           .toAlignedRect()
                           .intersected(image.rect());
    if (span.isEmpty()) return false;
    cv::Mat input = wrap(image)(cv::Rect(span.x(), span.y(), span.width(), span.height()));
    // A whole box factor takes OpenCV's fast averaging path; it leaves at most a halving to the filter,
    // which a linear or cubic kernel takes without aliasing much.
    const int factor = std::max(1, int(std::ceil(std::min(sx, sy) / 2 - 1e-9)));
    cv::Mat reduced;
    if (factor >= 2) {
        input = input(cv::Rect(0, 0, input.cols / factor * factor, input.rows / factor * factor));
        if (input.empty()) return false;
        cv::resize(input, reduced, cv::Size(input.cols / factor, input.rows / factor), 0, 0, cv::INTER_AREA);
        input = reduced;
    }
    // Output pixel x samples the source at the centre-mapped position, in the reduced span's pixels.
    const double ax = sx / factor;
    const double ay = sy / factor;
    const double bx = ((area.left() + 0.5 - placement.left()) * sx - span.left()) / factor - 0.5;
    const double by = ((area.top() + 0.5 - placement.top()) * sy - span.top()) / factor - 0.5;
    if (filter == Filter::cubic) {
        const cv::Matx23d inverse(ax, 0, bx, 0, ay, by);
        cv::Mat output = wrap(result);
        cv::warpAffine(input, output, inverse, output.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
        if (image.hasAlphaChannel()) clampToAlpha(result);
        if (rowsDone) rowsDone(0, result.height());
    } else {
        linearMap(input, result, ax, bx, ay, by, rowsDone);
    }
    result.setColorSpace(image.colorSpace());
    return true;
}

QImage sharpenLuminance(const QImage& image, double sharpness, double radius) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull()) return {};
    result.detach();
    const cv::Mat pixels = wrap(result);
    cv::Mat luma(pixels.size(), CV_32F);
    cv::parallel_for_(cv::Range(0, pixels.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* p = pixels.ptr<uchar>(y);
            float* l = luma.ptr<float>(y);
            for (int x = 0; x < pixels.cols; ++x, p += 4) l[x] = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        }
    });
    cv::Mat blurred;
    cv::GaussianBlur(luma, blurred, cv::Size(), radius, radius, cv::BORDER_REPLICATE);
    const float amount = float(sharpness);
    cv::parallel_for_(cv::Range(0, pixels.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uchar* p = result.scanLine(y);
            const float* l = luma.ptr<float>(y);
            const float* b = blurred.ptr<float>(y);
            for (int x = 0; x < pixels.cols; ++x, p += 4) {
                const float delta = amount * (l[x] - b[x]);
                const float alpha = p[3];
                for (int c = 0; c < 3; ++c) p[c] = uchar(std::clamp(std::round(p[c] + delta), 0.0f, alpha));
            }
        }
    });
    return result;
}

QImage rotate(const QImage& image, QSize canvas, double clockwiseDegrees, QColor fill) {
    const QImage source = image.convertToFormat(pixelFormat);
    QImage result(canvas, pixelFormat);
    if (source.isNull() || result.isNull()) return {};

    // Pixel centres sit at integer indices, so the centres are at (size − 1) / 2.
    const double radians = clockwiseDegrees * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double sourceX = (source.width() - 1) / 2.0;
    const double sourceY = (source.height() - 1) / 2.0;
    const double canvasX = (canvas.width() - 1) / 2.0;
    const double canvasY = (canvas.height() - 1) / 2.0;
    const cv::Matx23d forward(c, -s, canvasX - (c * sourceX - s * sourceY),  //
                              s, c, canvasY - (s * sourceX + c * sourceY));

    const QColor premultiplied = fill.toRgb();
    const double alpha = premultiplied.alphaF();
    const cv::Scalar border(std::round(premultiplied.redF() * alpha * 255),
                            std::round(premultiplied.greenF() * alpha * 255),
                            std::round(premultiplied.blueF() * alpha * 255), std::round(alpha * 255));
    cv::Mat output = wrap(result);
    // Bilinear: OpenCV's vectorised path, and no overshoot past the alpha at transparent edges.
    cv::warpAffine(wrap(source), output, forward, output.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
    result.setColorSpace(source.colorSpace());
    return result;
}

QImage pixellate(const QImage& image, double cellSize, QPointF gridOrigin) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull() || !(cellSize >= 1)) return result;
    result.detach();
    // The cell of each column and row, taken at the pixel's centre.
    const auto cellsAlong = [cellSize](int count, double origin) {
        std::vector<int> cells(static_cast<size_t>(count));
        const int first = int(std::floor((0.5 - origin) / cellSize));
        for (int i = 0; i < count; ++i) cells[size_t(i)] = int(std::floor((i + 0.5 - origin) / cellSize)) - first;
        return cells;
    };
    const std::vector<int> columns = cellsAlong(result.width(), gridOrigin.x());
    const std::vector<int> rows = cellsAlong(result.height(), gridOrigin.y());
    const int columnCells = columns.back() + 1;
    // One band of rows per cell row: sum, then write the means back.
    std::vector<int> bandStart{0};
    for (int y = 1; y < result.height(); ++y) {
        if (rows[size_t(y)] != rows[size_t(y - 1)]) bandStart.push_back(y);
    }
    bandStart.push_back(result.height());
    cv::parallel_for_(cv::Range(0, int(bandStart.size()) - 1), [&](const cv::Range& bands) {
        std::vector<std::uint64_t> sums(size_t(columnCells) * 5);
        for (int band = bands.start; band < bands.end; ++band) {
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = bandStart[size_t(band)]; y < bandStart[size_t(band) + 1]; ++y) {
                const uchar* p = result.constScanLine(y);
                for (int x = 0; x < result.width(); ++x, p += 4) {
                    std::uint64_t* cell = &sums[size_t(columns[size_t(x)]) * 5];
                    for (int c = 0; c < 4; ++c) cell[c] += p[c];
                    ++cell[4];
                }
            }
            for (int y = bandStart[size_t(band)]; y < bandStart[size_t(band) + 1]; ++y) {
                uchar* p = result.scanLine(y);
                for (int x = 0; x < result.width(); ++x, p += 4) {
                    const std::uint64_t* cell = &sums[size_t(columns[size_t(x)]) * 5];
                    for (int c = 0; c < 4; ++c) p[c] = uchar((cell[c] + cell[4] / 2) / cell[4]);
                }
            }
        }
    });
    return result;
}

QImage gaussianBlur(const QImage& image, double sigma) {
    QImage result = image.convertToFormat(pixelFormat);
    if (result.isNull() || !(sigma > 0)) return result;
    result.detach();
    // Three box passes whose widths are the odd pair around the ideal width, mixed so that the
    // variance matches sigma² (W. Jarosz, "Fast image convolutions").
    const int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const int lowerCount = int(std::round(
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4)));
    cv::Mat pixels = wrap(result);
    cv::Mat scratch;
    for (int pass = 0; pass < passes; ++pass) {
        const int width = pass < lowerCount ? lower : upper;
        if (width <= 1) continue;
        cv::blur(pixels, scratch, cv::Size(width, width), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        scratch.copyTo(pixels);
    }
    return result;
}

}  // namespace ImageResampler

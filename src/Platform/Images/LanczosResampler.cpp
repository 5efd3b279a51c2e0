#include "Platform/Images/LanczosResampler.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace LanczosResampler {
namespace {

// Weights are in 1/16384; the intermediate samples keep 6 bits below the byte, enough that rounding
// them adds nothing visible, few enough that an overshooting lobe (up to twice full scale) fits 16 bits.
constexpr int weightBits = 14;
constexpr int carryBits = 6;
constexpr int rowShift = weightBits - carryBits;
constexpr int columnShift = weightBits + carryBits;

// The taps of every output sample along one axis: the same number for each, zero weights at the end.
struct AxisTaps {
    int count = 1;
    std::vector<int> first;
    std::vector<std::int16_t> weights;  // `count` per sample
};

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Lanczos-3 whose support widens with the shrink factor; taps past the border dropped and the rest
// renormalised. The fixed-point weights carry each one's rounding into the next, so they sum to one
// exactly and a wide kernel's many small weights do not all round away.
AxisTaps lanczosTaps(int inputSize, int outputSize, int multiple) {
    const double scale = double(inputSize) / outputSize;
    const double stretch = std::max(1.0, scale);
    const double support = 3.0 * stretch;
    std::vector<std::vector<double>> exact(static_cast<std::size_t>(outputSize));
    AxisTaps taps;
    taps.first.resize(std::size_t(outputSize));
    std::size_t widest = 1;
    for (int i = 0; i < outputSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = std::max(0, int(std::ceil(centre - support)));
        const int last = std::min(inputSize - 1, int(std::floor(centre + support)));
        std::vector<double>& weights = exact[std::size_t(i)];
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            weights.push_back(lanczos3((j - centre) / stretch));
            sum += weights.back();
        }
        for (double& w : weights) w = sum != 0 ? w / sum : 0;
        if (weights.empty()) weights.push_back(1.0);
        taps.first[std::size_t(i)] = std::min(first, inputSize - 1);
        widest = std::max(widest, weights.size());
    }
    taps.count = int((widest + std::size_t(multiple) - 1) / std::size_t(multiple) * std::size_t(multiple));
    taps.weights.assign(std::size_t(outputSize) * std::size_t(taps.count), 0);
    for (int i = 0; i < outputSize; ++i) {
        double running = 0;
        long given = 0;
        std::int16_t* out = &taps.weights[std::size_t(i) * std::size_t(taps.count)];
        for (const double w : exact[std::size_t(i)]) {
            running += w;
            const long reached = std::lround(running * (1 << weightBits));
            *out++ = std::int16_t(reached - given);
            given = reached;
        }
    }
    return taps;
}

// Two neighbouring taps' weights in one word, as the multiply-add instructions take them.
std::int32_t pairOf(std::int16_t first, std::int16_t second) {
    return std::int32_t(std::uint32_t(std::uint16_t(first)) | (std::uint32_t(std::uint16_t(second)) << 16));
}

std::int16_t clampSample(int value) { return std::int16_t(std::clamp(value, -32768, 32767)); }

// Bytes from..bytes − 1 of one intermediate row: Σ weights[k] × rows[k][i], with carryBits below the byte.
void rowsPlain(const uchar* const* rows, const std::int16_t* weights, int count, int from, int bytes,
               std::int16_t* out) {
    for (int i = from; i < bytes; ++i) {
        int sum = 0;
        for (int k = 0; k < count; ++k) sum += weights[k] * rows[k][i];
        out[i] = clampSample((sum + (1 << (rowShift - 1))) >> rowShift);
    }
}

// One output pixel from its column taps over the intermediate row, rounded and held below its alpha.
void storePixel(const int (&sums)[4], uchar* out) {
    int channel[4];
    for (int c = 0; c < 4; ++c) channel[c] = std::clamp((sums[c] + (1 << (columnShift - 1))) >> columnShift, 0, 255);
    for (int c = 0; c < 3; ++c) out[c] = uchar(std::min(channel[c], channel[3]));
    out[3] = uchar(channel[3]);
}

#if defined(__x86_64__)
// Sixteen bytes of two rows interleaved and widened to 16 bits meet a pair of weights in one
// multiply-add: four sums of two taps per instruction.
int rowsSse2(const uchar* const* rows, const std::int32_t* pairs, int pairCount, int bytes, std::int16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (rowShift - 1));
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        for (int k = 0; k < pairCount; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * k + 1] + i));
            const __m128i w = _mm_set1_epi32(pairs[k]);
            const __m128i lo = _mm_unpacklo_epi8(a, b);
            const __m128i hi = _mm_unpackhi_epi8(a, b);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        const auto shifted = [&](__m128i s) { return _mm_srai_epi32(_mm_add_epi32(s, half), rowShift); };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(shifted(s0), shifted(s1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_packs_epi32(shifted(s2), shifted(s3)));
    }
    return i;
}

// The same, thirty-two bytes at a time.
__attribute__((target("avx2"))) int rowsAvx2(const uchar* const* rows, const std::int32_t* pairs, int pairCount,
                                             int bytes, std::int16_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(1 << (rowShift - 1));
    int i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        for (int k = 0; k < pairCount; ++k) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k] + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k + 1] + i));
            const __m256i w = _mm256_set1_epi32(pairs[k]);
            const __m256i lo = _mm256_unpacklo_epi8(a, b);
            const __m256i hi = _mm256_unpackhi_epi8(a, b);
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
            s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
            s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
            s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
        }
        // Each 128-bit lane works on its own sixteen bytes: bytes 0–7 and 16–23, then 8–15 and 24–31.
        s0 = _mm256_srai_epi32(_mm256_add_epi32(s0, half), rowShift);
        s1 = _mm256_srai_epi32(_mm256_add_epi32(s1, half), rowShift);
        s2 = _mm256_srai_epi32(_mm256_add_epi32(s2, half), rowShift);
        s3 = _mm256_srai_epi32(_mm256_add_epi32(s3, half), rowShift);
        const __m256i low = _mm256_packs_epi32(s0, s1);
        const __m256i high = _mm256_packs_epi32(s2, s3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16), _mm256_permute2x128_si256(low, high, 0x31));
    }
    return i;
}

// Two neighbouring pixels' channels interleaved (R0 R1 G0 G1 B0 B1 A0 A1) meet a pair of weights in
// one multiply-add. `spread` holds each pair four times.
void columnsSse2(const std::int16_t* row, const std::vector<int>& first, const std::int32_t* spread, int count,
                 uchar* out) {
    for (const int start : first) {
        const std::int16_t* p = row + std::size_t(start) * 4;
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < count; k += 2, spread += 4) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * k));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * k + 4));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(a, b),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread))));
        }
        int sums[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), sum);
        storePixel(sums, out);
        out += 4;
    }
}

// The same, four taps at a time: two pixels in each 128-bit lane.
__attribute__((target("avx2"))) void columnsAvx2(const std::int16_t* row, const std::vector<int>& first,
                                                 const std::int32_t* spread, int count, uchar* out) {
    const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                                                0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m128i half = _mm_set1_epi32(1 << (columnShift - 1));
    // Alpha into the colour bytes, full in its own: the bound each channel is held under.
    const __m128i alphaEverywhere = _mm_setr_epi8(3, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i fullAlpha = _mm_setr_epi8(0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const int start : first) {
        const std::int16_t* p = row + std::size_t(start) * 4;
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < count; k += 4, spread += 8) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * k));
            sum =
                _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, interleave),
                                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(spread))));
        }
        __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        total = _mm_srai_epi32(_mm_add_epi32(total, half), columnShift);
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(total, total), total);
        bytes = _mm_min_epu8(bytes, _mm_or_si128(_mm_shuffle_epi8(bytes, alphaEverywhere), fullAlpha));
        const int word = _mm_cvtsi128_si32(bytes);
        std::memcpy(out, &word, 4);
        out += 4;
    }
}
#endif

void rowsOf(const uchar* const* rows, const std::int16_t* weights, const std::int32_t* pairs, int count, int bytes,
            std::int16_t* out) {
    int done = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    done = avx2 ? rowsAvx2(rows, pairs, count / 2, bytes, out) : rowsSse2(rows, pairs, count / 2, bytes, out);
#else
    (void)pairs;
#endif
    rowsPlain(rows, weights, count, done, bytes, out);
}

void columnsOf(const std::int16_t* row, const AxisTaps& columns, const std::int32_t* spread, uchar* out) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        columnsAvx2(row, columns.first, spread, columns.count, out);
    else
        columnsSse2(row, columns.first, spread, columns.count, out);
#else
    (void)spread;
    const std::int16_t* weights = columns.weights.data();
    for (const int start : columns.first) {
        int sums[4] = {0, 0, 0, 0};
        for (int k = 0; k < columns.count; ++k, ++weights) {
            for (int c = 0; c < 4; ++c) sums[c] += *weights * row[(std::size_t(start) + std::size_t(k)) * 4 + c];
        }
        storePixel(sums, out);
        out += 4;
    }
#endif
}

}  // namespace

// Rows first: each output row's source rows, read straight from the picture, make one intermediate
// row of the full source width, still in the cache when its columns are gathered. Workers take
// bands of output rows.
void resize(const QImage& source, QImage& result) {
    const int width = source.width();
    const int bytes = width * 4;
    const AxisTaps rows = lanczosTaps(source.height(), result.height(), 2);
    const AxisTaps columns = lanczosTaps(width, result.width(), 4);
    std::vector<std::int32_t> rowPairs;
    rowPairs.reserve(rows.weights.size() / 2);
    for (std::size_t k = 0; k < rows.weights.size(); k += 2)
        rowPairs.push_back(pairOf(rows.weights[k], rows.weights[k + 1]));
    std::vector<std::int32_t> columnPairs;
    columnPairs.reserve(columns.weights.size() * 2);
    for (std::size_t k = 0; k < columns.weights.size(); k += 2) {
        columnPairs.insert(columnPairs.end(), 4, pairOf(columns.weights[k], columns.weights[k + 1]));
    }
    constexpr int bandRows = 16;
    const int bands = (result.height() + bandRows - 1) / bandRows;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        // Zeros past the row's end for the padded taps of the last columns.
        std::vector<std::int16_t> line(std::size_t(width + columns.count) * 4, 0);
        std::vector<const uchar*> taps(std::size_t(rows.count));
        for (int y = range.start * bandRows; y < std::min(result.height(), range.end * bandRows); ++y) {
            const int first = rows.first[std::size_t(y)];
            for (int k = 0; k < rows.count; ++k) {
                taps[std::size_t(k)] = source.constScanLine(std::min(first + k, source.height() - 1));
            }
            const std::size_t at = std::size_t(y) * std::size_t(rows.count);
            rowsOf(taps.data(), &rows.weights[at], &rowPairs[at / 2], rows.count, bytes, line.data());
            columnsOf(line.data(), columns, columnPairs.data(), result.scanLine(y));
        }
    });
}

}  // namespace LanczosResampler

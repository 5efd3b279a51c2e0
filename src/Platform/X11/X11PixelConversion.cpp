#include "Platform/X11/X11PixelConversion.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace X11PixelConversion {

bool isNativeLayout(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool lsbFirst) {
    return bitsPerPixel == 32 && red == 0xff0000u && green == 0xff00u && blue == 0xffu && lsbFirst;
}

namespace {

// B,G,R,A → R,G,B,A of `count` pixels; alphaBits forces the alpha byte of every pixel.
void swapRedBlue(const std::uint8_t* source, std::uint8_t* target, int count, std::uint32_t alphaBits) {
    for (int i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, source + 4 * i, 4);
        const std::uint32_t q = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu) | alphaBits;
        std::memcpy(target + 4 * i, &q, 4);
    }
}

#if defined(__x86_64__)
// One byte shuffle per four pixels: a grab is bound by memory speed, not by this loop.
__attribute__((target("ssse3"))) void swapRedBlueSsse3(const std::uint8_t* source, std::uint8_t* target, int count,
                                                       std::uint32_t alphaBits) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaBits));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * i),
                         _mm_or_si128(_mm_shuffle_epi8(pixels, order), alpha));
    }
    swapRedBlue(source + 4 * i, target + 4 * i, count - i, alphaBits);
}
#endif

}  // namespace

void convertRows(const std::uint8_t* data, qsizetype stride, QImage& target, int firstRow, int rowCount,
                 bool withAlpha) {
    const std::uint32_t alphaBits = withAlpha ? 0u : 0xff000000u;
    auto convert = &swapRedBlue;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3")) convert = &swapRedBlueSsse3;
#endif
    for (int y = 0; y < rowCount; ++y)
        convert(data + y * stride, target.scanLine(firstRow + y), target.width(), alphaBits);
}

void makeOpaque(std::uint8_t* data, qsizetype stride, int width, int rowCount) {
    constexpr std::uint32_t alpha = 0xff000000u;
    for (int y = 0; y < rowCount; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        std::uint32_t all = alpha;
        for (int x = 0; x < width; ++x) all &= row[x];
        if (all == alpha) continue;
        for (int x = 0; x < width; ++x) row[x] |= alpha;
    }
}

QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, bool withAlpha) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (!image.isNull()) convertRows(data, stride, image, 0, height, withAlpha);
    return image;
}

}  // namespace X11PixelConversion

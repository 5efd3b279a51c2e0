/*
 * Turns rows of X server pixels into RGBA bytes. A layout is first checked with isReadable, and
 * rowBytes gives the stride its rows have. The toRgba functions allocate an image and hand it to
 * convertRows, which can also fill an existing image band by band. The common 32-bit layout takes
 * a fast red and blue swap, with SSSE3 where the processor has it; other layouts are assembled
 * byte by byte and widened through Channel. Nothing is kept between calls.
 */
#include "Platform/X11/X11PixelConversion.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace X11PixelConversion {

bool isNativeLayout(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool lsbFirst) {
    return bitsPerPixel == 32 && red == 0xff0000u && green == 0xff00u && blue == 0xffu && lsbFirst;
}

bool isNative(const PixelLayout& layout) {
    return isNativeLayout(layout.bitsPerPixel, layout.red, layout.green, layout.blue, layout.lsbFirst);
}

namespace {

// One colour channel of a pixel value: where its bits are and how to widen them to eight.
struct Channel {
    int shift = 0;
    std::uint32_t maximum = 0;  // the mask shifted down: 2^bits - 1

    // Mask 0x7e0 gives shift 5 and maximum 63. An empty mask leaves maximum at 0, which isRun()
    // rejects; the conversion below would divide by it.
    explicit Channel(std::uint32_t mask) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        maximum = mask >> shift;
    }
    // Adding 1 to an unbroken run of ones clears all of them, so the AND is 0; a mask with a gap
    // such as 101 gives 101 & 110 = 100 and fails. The 16-bit limit keeps value * 255 in
    // operator() within 32 bits.
    bool isRun() const { return maximum != 0 && (maximum & (maximum + 1)) == 0 && maximum <= 0xffffu; }
    // Rounded to the nearest 8-bit value, so full and empty stay 255 and 0 whatever the width.
    std::uint8_t operator()(std::uint32_t pixel) const {
        // Adding half the maximum before dividing does the rounding: 16 of 31 becomes (4080 + 15)
        // / 31 = 132.
        const std::uint32_t value = (pixel >> shift) & maximum;
        return static_cast<std::uint8_t>((value * 255u + maximum / 2) / maximum);
    }
};

}  // namespace

bool isReadable(const PixelLayout& layout) {
    const int bits = layout.bitsPerPixel;
    if (bits != 16 && bits != 24 && bits != 32) return false;
    if (layout.scanlinePad <= 0 || layout.scanlinePad % 8 != 0) return false;
    const std::uint32_t all = layout.red | layout.green | layout.blue;
    // The test for 32 comes first because shifting a 32-bit value by 32 is undefined.
    if (bits < 32 && (all >> bits) != 0) return false;
    if ((layout.red & layout.green) || (layout.red & layout.blue) || (layout.green & layout.blue)) return false;
    return Channel(layout.red).isRun() && Channel(layout.green).isRun() && Channel(layout.blue).isRun();
}

qsizetype rowBytes(const PixelLayout& layout, int width) {
    // Widened before multiplying, so a large width cannot overflow int.
    const qsizetype bits = qsizetype(width) * layout.bitsPerPixel;
    const qsizetype pad = std::max(layout.scanlinePad, 8);
    // Rounds up to whole pad units: 5 pixels of 24 bits are 120 bits, with a pad of 32 that makes
    // 4 units, 128 bits or 16 bytes.
    return (bits + pad - 1) / pad * pad / 8;
}

namespace {

// B,G,R,A → R,G,B,A of `count` pixels; alphaBits forces the alpha byte of every pixel.
void swapRedBlue(const std::uint8_t* source, std::uint8_t* target, int count, std::uint32_t alphaBits) {
    for (int i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, source + 4 * i, 4);
        // Green and alpha stay where they are, the outer two colours trade places: 0x00112233
        // becomes 0x00332211, or 0xff332211 with the alpha bits set.
        const std::uint32_t q = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu) | alphaBits;
        std::memcpy(target + 4 * i, &q, 4);
    }
}

#if defined(__x86_64__)
// One byte shuffle per four pixels: a grab is bound by memory speed, not by this loop.
__attribute__((target("ssse3"))) void swapRedBlueSsse3(const std::uint8_t* source, std::uint8_t* target, int count,
                                                       std::uint32_t alphaBits) {
    // Each entry names the source byte for that position, so 2, 1, 0, 3 swaps the outer colours of
    // the first pixel and the other groups repeat it 4 bytes on.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaBits));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * i),
                         _mm_or_si128(_mm_shuffle_epi8(pixels, order), alpha));
    }
    // The one to three pixels left over, if any: of 10 pixels the loop does 8 and this does 2.
    swapRedBlue(source + 4 * i, target + 4 * i, count - i, alphaBits);
}
#endif

}  // namespace

void convertRows(const std::uint8_t* data, qsizetype stride, QImage& target, int firstRow, int rowCount,
                 bool withAlpha) {
    const std::uint32_t alphaBits = withAlpha ? 0u : 0xff000000u;
    auto convert = &swapRedBlue;
#if defined(__x86_64__)
    // Asked at run time, because only that one function is built for SSSE3 and calling it on a
    // processor without it would crash.
    if (__builtin_cpu_supports("ssse3")) convert = &swapRedBlueSsse3;
#endif
    for (int y = 0; y < rowCount; ++y)
        convert(data + y * stride, target.scanLine(firstRow + y), target.width(), alphaBits);
}

void convertRows(const std::uint8_t* data, qsizetype stride, const PixelLayout& layout, QImage& target, int firstRow,
                 int rowCount, bool withAlpha) {
    if (isNative(layout)) {
        convertRows(data, stride, target, firstRow, rowCount, withAlpha);
        return;
    }
    // The layout must have passed isReadable: a channel with an empty mask would divide by zero.
    const Channel red(layout.red), green(layout.green), blue(layout.blue);
    const int bytes = layout.bitsPerPixel / 8;
    const int width = target.width();
    for (int y = 0; y < rowCount; ++y) {
        const std::uint8_t* source = data + y * stride;
        std::uint8_t* line = target.scanLine(firstRow + y);
        for (int x = 0; x < width; ++x, source += bytes, line += 4) {
            std::uint32_t pixel = 0;
            for (int i = 0; i < bytes; ++i) {
                // For 3 bytes the shifts run 0, 8, 16 with the least significant byte first and
                // 16, 8, 0 otherwise.
                const int byteShift = layout.lsbFirst ? 8 * i : 8 * (bytes - 1 - i);
                pixel |= std::uint32_t(source[i]) << byteShift;
            }
            line[0] = red(pixel);
            line[1] = green(pixel);
            line[2] = blue(pixel);
            line[3] = 0xff;
        }
    }
}

void makeOpaque(std::uint8_t* data, qsizetype stride, int width, int rowCount) {
    constexpr std::uint32_t alpha = 0xff000000u;
    for (int y = 0; y < rowCount; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        // Stays equal to alpha only if every pixel of the row has 0xff in its top byte; one
        // smaller value clears a bit for good.
        std::uint32_t all = alpha;
        for (int x = 0; x < width; ++x) all &= row[x];
        if (all == alpha) continue;
        for (int x = 0; x < width; ++x) row[x] |= alpha;
    }
}

QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, bool withAlpha) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    // The image is null when its memory cannot be had or the size is empty; it is returned that
    // way for the caller to check.
    if (!image.isNull()) convertRows(data, stride, image, 0, height, withAlpha);
    return image;
}

QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, const PixelLayout& layout) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (!image.isNull()) convertRows(data, stride, layout, image, 0, height, false);
    return image;
}

}  // namespace X11PixelConversion

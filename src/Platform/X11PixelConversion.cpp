#include "Platform/X11PixelConversion.h"

#include <cstring>

namespace X11PixelConversion {

bool isNativeLayout(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool lsbFirst) {
    return bitsPerPixel == 32 && red == 0xff0000u && green == 0xff00u && blue == 0xffu && lsbFirst;
}

namespace {

// Swaps red and blue in a little-endian 0xAARRGGBB word; alphaBits forces the alpha byte.
inline void convertRow(const std::uint8_t* source, std::uint8_t* target, int width, std::uint32_t alphaBits) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, source + 4 * x, 4);
        const std::uint32_t q = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu) | alphaBits;
        std::memcpy(target + 4 * x, &q, 4);
    }
}

}  // namespace

QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, bool withAlpha) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    const std::uint32_t alphaBits = withAlpha ? 0u : 0xff000000u;
    for (int y = 0; y < height; ++y) convertRow(data + y * stride, image.scanLine(y), width, alphaBits);
    return image;
}

}  // namespace X11PixelConversion

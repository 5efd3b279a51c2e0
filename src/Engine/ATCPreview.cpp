/*
 * Decodes ATC texture blocks of 4x4 pixels to premultiplied RGBA, one block at a time or as a
 * scaled and optionally flipped preview. Each block is first unpacked into a palette, index bits
 * and alpha bits, from which single pixels are then written. The preview takes one source pixel
 * per output pixel, without filtering, so a strong reduction leaves many blocks undecoded. The
 * alpha kind must stay the same throughout, as it sets both the block size and the meaning of the
 * alpha bits.
 */
#include "Engine/ATCPreview.h"

#include "Models/ByteReader.h"
#include "Models/DecodeLimits.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ATCPreview {
namespace {

struct Rgb {
    int r, g, b;
};

// Pixels count row by row from the lowest bits, two index bits each; alphaBits stays 0 for opaque
// blocks.
struct DecodedBlock {
    std::array<Rgb, 4> palette;
    std::uint32_t indices;
    std::uint64_t alphaBits;
};

std::uint64_t readLe64(const uchar* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// Repeating the top bits at the bottom makes the range end at 255: 31 gives 248 | 7, where a plain
// shift would stop at 248.
int expand5(int c) { return (c << 3) | (c >> 2); }
int expand6(int g) { return (g << 2) | (g >> 4); }

DecodedBlock decode(const uchar* block, ATCAlpha alpha) {
    DecodedBlock decoded{};
    const uchar* colour = block;
    if (alpha != ATCAlpha::opaque) {
        decoded.alphaBits = readLe64(block);
        colour = block + 8;
    }
    const int a = colour[0] | colour[1] << 8;
    const int b = colour[2] | colour[3] << 8;
    decoded.indices = std::uint32_t(colour[4]) | std::uint32_t(colour[5]) << 8 | std::uint32_t(colour[6]) << 16 |
                      std::uint32_t(colour[7]) << 24;

    // The layouts differ: the first colour is 5-5-5 with bit 15 as the mode flag, the second
    // 5-6-5.
    const Rgb colourA{expand5((a >> 10) & 0x1F), expand5((a >> 5) & 0x1F), expand5(a & 0x1F)};
    const Rgb colourB{expand5((b >> 11) & 0x1F), expand6((b >> 5) & 0x3F), expand5(b & 0x1F)};
    // Flag clear: an even ramp between the colours. Channels 255 and 0 give 255, 159, 95, 0.
    if ((a & 0x8000) == 0) {
        const auto mix = [](int x, int y, int wx, int wy) { return (wx * x + wy * y) / 8; };
        decoded.palette = {
            colourA,
            Rgb{mix(colourA.r, colourB.r, 5, 3), mix(colourA.g, colourB.g, 5, 3), mix(colourA.b, colourB.b, 5, 3)},
            Rgb{mix(colourA.r, colourB.r, 3, 5), mix(colourA.g, colourB.g, 3, 5), mix(colourA.b, colourB.b, 3, 5)},
            colourB};
    } else {
        // Flag set: black, then the first colour less a quarter of the second. 100 and 80 give 80;
        // 10 and 255 would go negative, hence the floor at 0.
        const auto less = [](int x, int y) { return std::max(x - y / 4, 0); };
        decoded.palette = {Rgb{0, 0, 0},
                           Rgb{less(colourA.r, colourB.r), less(colourA.g, colourB.g), less(colourA.b, colourB.b)},
                           colourA, colourB};
    }
    return decoded;
}

int alphaOf(const DecodedBlock& block, ATCAlpha alpha, int pixel) {
    switch (alpha) {
    case ATCAlpha::opaque: return 255;
    case ATCAlpha::explicitAlpha: return int((block.alphaBits >> (4 * pixel)) & 0xF) * 17;
    case ATCAlpha::interpolated: {
        // Two end points, then 48 bits of codes; pixel 15 uses bits 61 to 63.
        const int alpha0 = int(block.alphaBits & 0xFF);
        const int alpha1 = int((block.alphaBits >> 8) & 0xFF);
        const int code = int((block.alphaBits >> (16 + 3 * pixel)) & 0x7);
        if (code == 0) return alpha0;
        if (code == 1) return alpha1;
        // The order of the end points picks the mode: 255 and 0 give eight levels, with code 2 at
        // 218. Otherwise, equal ones included, there are six levels, and codes 6 and 7 mean 0 and
        // 255.
        if (alpha0 > alpha1) return ((8 - code) * alpha0 + (code - 1) * alpha1) / 7;
        if (code == 6) return 0;
        if (code == 7) return 255;
        return ((6 - code) * alpha0 + (code - 1) * alpha1) / 5;
    }
    }
    return 255;
}

void writePixel(const DecodedBlock& block, ATCAlpha alpha, int pixel, uchar* out) {
    const Rgb& colour = block.palette[(block.indices >> (2 * pixel)) & 3];
    const int a = alphaOf(block, alpha, pixel);
    // Adding 127 rounds to nearest: 101 at alpha 100 gives 40, not 39.
    out[0] = uchar((colour.r * a + 127) / 255);
    out[1] = uchar((colour.g * a + 127) / 255);
    out[2] = uchar((colour.b * a + 127) / 255);
    out[3] = uchar(a);
}

}  // namespace

int blockSize(ATCAlpha alpha) { return alpha == ATCAlpha::opaque ? 8 : 16; }

void decodeBlock(const uchar* block, ATCAlpha alpha, uchar out[16][4]) {
    const DecodedBlock decoded = decode(block, alpha);
    for (int pixel = 0; pixel < 16; ++pixel) writePixel(decoded, alpha, pixel, out[pixel]);
}

std::optional<QImage> render(QByteArrayView data, qint64 offset, int width, int height, ATCAlpha alpha, bool flipX,
                             bool flipY, std::optional<double> maxEdge) {
    // With these bounds the block data comes to at most 16384 * 16384 * 16 bytes, which needs the
    // 64-bit arithmetic below but cannot overflow it.
    if (width < 1 || height < 1 || width > 65535 || height > 65535) return std::nullopt;
    const qint64 blocksPerRow = (qint64(width) + 3) / 4;
    const qint64 blockRows = (qint64(height) + 3) / 4;
    const qint64 size = blockSize(alpha);
    // The container has checked this already; a decoder that trusts no caller costs one compare.
    if (!ByteReader(data).has(offset, blocksPerRow * blockRows * size)) return std::nullopt;

    const double longSide = std::max(width, height);
    // A NaN limit counts as none, and the scale never enlarges. 1024x256 with a limit of 256
    // becomes 256x64; a side that rounds to 0 is kept at 1.
    const double limit = maxEdge && !std::isnan(*maxEdge) ? *maxEdge : longSide;
    const double scale = std::min(std::max(limit, 1.0) / longSide, 1.0);
    const qint64 outWidth = std::max<qint64>(1, std::llround(scale * width));
    const qint64 outHeight = std::max<qint64>(1, std::llround(scale * height));
    if (outWidth * outHeight > maxDecodedPixels) return std::nullopt;

    QImage image(int(outWidth), int(outHeight), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.setColorSpace(QColorSpace::SRgb);

    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    for (qint64 t = 0; t < outHeight; ++t) {
        const qint64 v = flipY ? outHeight - 1 - t : t;
        // Samples at the centre of each output row: 8 rows shown in 4 read rows 1, 3, 5 and 7. The
        // result stays below height because 2 * v + 1 is less than 2 * outHeight.
        const qint64 y = (height * (2 * v + 1)) / (2 * outHeight);
        const qint64 rowStart = offset + (y / 4) * blocksPerRow * size;
        uchar* line = image.scanLine(int(t));
        qint64 heldColumn = -1;
        DecodedBlock held{};
        for (qint64 s = 0; s < outWidth; ++s) {
            const qint64 u = flipX ? outWidth - 1 - s : s;
            const qint64 x = (width * (2 * u + 1)) / (2 * outWidth);
            // Neighbouring pixels often share a block, so the last one is kept and decoded again
            // only when the block column changes.
            if (x / 4 != heldColumn) {
                heldColumn = x / 4;
                held = decode(bytes + rowStart + heldColumn * size, alpha);
            }
            writePixel(held, alpha, int(4 * (y % 4) + (x % 4)), line + 4 * s);
        }
    }
    return image;
}

}  // namespace ATCPreview

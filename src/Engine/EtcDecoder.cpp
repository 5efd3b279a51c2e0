/*
 * Turns ETC blocks into RGBA pixels, or into a mask of hidden pixels. Each 8-byte colour block is
 * read as one 64-bit word; modeOf chooses a mode from its bits, and the matching decoder fills a
 * 4×4 tile that decode copies into the image, cut at the texture's edges. punchThroughMask walks
 * the blocks in the same order but works out no colours. It shares modeOf and indexOf with the
 * colour path, so a change to either helper moves the mask and the decoded transparency together.
 */
#include "Engine/EtcDecoder.h"

#include "Models/ByteReader.h"
#include "Models/DecodeLimits.h"

#include <algorithm>
#include <array>

namespace EtcDecoder {
namespace {

enum class Mode { individual, differential, t, h, planar };

// Channels are plain ints because offsets and interpolation may leave 0…255; put clamps them at
// the end.
struct Rgb {
    int r, g, b;
};

// The row is a sub-block's 3-bit table number. Column 0 is the small magnitude and column 1 the
// large one; the sign comes from the pixel index.
constexpr int modifierTable[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int distanceTable[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row is the low nibble of the alpha block's second byte, the column a pixel's 3-bit index.
// Columns 0…3 lower the base alpha; columns 4…7 raise it or, with a 0 entry, leave it.
constexpr int eacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Reads byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
std::uint64_t readBe64(const uchar* p) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | p[i];
    return value;
}

// `count` bits of the block word starting at bit `low` (bit 63 is the top bit of byte 0).
int field(std::uint64_t word, int low, int count) { return int((word >> low) & ((1u << count) - 1)); }

// Three-bit two's complement: 0…3 stay as they are and 4…7 become −4…−1, so 6 means −2.
int signed3(int value) { return value >= 4 ? value - 8 : value; }
int clamp255(int value) { return std::clamp(value, 0, 255); }
// The expand functions repeat the top bits in the freed low bits, so that 0 stays 0 and the
// largest input reaches exactly 255: expand5(31) is 248 | 7. A plain shift would stop at 248. The
// input must already fit its bit count.
int expand4(int c) { return c << 4 | c; }
int expand5(int c) { return c << 3 | c >> 2; }
int expand6(int c) { return c << 2 | c >> 4; }
int expand7(int c) { return c << 1 | c >> 6; }

bool inRange(int value) { return value >= 0 && value <= 31; }

// Bit 33 is the differential flag, or the opaque flag with punch-through alpha, which has no
// individual mode. Overflowing differential sums select the T, H and planar modes.
Mode modeOf(std::uint64_t word, bool punchThrough) {
    if (!punchThrough && field(word, 33, 1) == 0) return Mode::individual;
    // The first channel to overflow decides, so red must be tested before green and green before
    // blue. A red base of 30 with delta bits 3 sums to 33 and selects T; with delta bits 7,
    // meaning −1, it sums to 29 and the test moves on to green.
    if (!inRange(field(word, 59, 5) + signed3(field(word, 56, 3)))) return Mode::t;
    if (!inRange(field(word, 51, 5) + signed3(field(word, 48, 3)))) return Mode::h;
    if (!inRange(field(word, 43, 5) + signed3(field(word, 40, 3)))) return Mode::planar;
    return Mode::differential;
}

// The two index bits of a pixel lie in separate halves of the low 32 bits: pixel 5 takes its high
// bit from bit 21 and its low bit from bit 5.
int indexOf(std::uint64_t word, int p) { return field(word, 16 + p, 1) << 1 | field(word, p, 1); }

void put(uchar* out, Rgb colour, int alpha = 255) {
    out[0] = uchar(clamp255(colour.r));
    out[1] = uchar(clamp255(colour.g));
    out[2] = uchar(clamp255(colour.b));
    out[3] = uchar(alpha);
}

void putTransparent(uchar* out) { std::fill(out, out + 4, uchar(0)); }

Rgb offset(Rgb colour, int delta) { return {colour.r + delta, colour.g + delta, colour.b + delta}; }

// Handles the individual and differential modes: each half of the tile has its own base colour and
// modifier row, and each pixel index picks a signed offset from that row.
void decodeSubblocks(std::uint64_t word, Mode mode, bool transparentAllowed, uchar out[16][4]) {
    std::array<Rgb, 2> base;
    if (mode == Mode::individual) {
        base[0] = {expand4(field(word, 60, 4)), expand4(field(word, 52, 4)), expand4(field(word, 44, 4))};
        base[1] = {expand4(field(word, 56, 4)), expand4(field(word, 48, 4)), expand4(field(word, 40, 4))};
    } else {
        const int r = field(word, 59, 5), g = field(word, 51, 5), b = field(word, 43, 5);
        base[0] = {expand5(r), expand5(g), expand5(b)};
        // The delta is added to the 5-bit value before expansion. modeOf has already established
        // that the sum lies in 0…31, which expand5 needs. A base of 10 with delta bits 6 gives 8,
        // which expands to 66.
        base[1] = {expand5(r + signed3(field(word, 56, 3))), expand5(g + signed3(field(word, 48, 3))),
                   expand5(b + signed3(field(word, 40, 3)))};
    }
    const int tables[2] = {field(word, 37, 3), field(word, 34, 3)};
    // When set, the sub-blocks are the upper and lower two rows; when clear, the left and right
    // two columns.
    const bool flip = field(word, 32, 1) != 0;
    for (int p = 0; p < 16; ++p) {
        const int column = p / 4, row = p % 4;
        const int sub = flip ? (row < 2 ? 0 : 1) : (column < 2 ? 0 : 1);
        const int index = indexOf(word, p);
        // p runs down the columns while out is stored by rows: pixel 6 is column 1, row 2, and so
        // goes to out[9].
        uchar* pixel = out[4 * row + column];
        if (transparentAllowed && index == 2) {
            putTransparent(pixel);
            continue;
        }
        // Index bits: MSB chooses the sign, LSB the larger magnitude. Without the opaque flag the
        // small magnitude is 0.
        const int magnitude =
            (index & 1) ? modifierTable[tables[sub]][1] : (transparentAllowed ? 0 : modifierTable[tables[sub]][0]);
        // With table 0, indices 0, 1, 2 and 3 give +2, +8, −2 and −8. In a block that allows
        // transparency, index 0 gives the base colour itself and index 2 never gets here.
        put(pixel, offset(base[sub], (index & 2) ? -magnitude : magnitude));
    }
}

// Shared end of the T and H modes: the pixel index selects one of four ready-made colours. The
// order of the entries in paint is therefore part of the format, and entry 2 goes unused when
// transparency is allowed.
void decodePaintColours(std::uint64_t word, const std::array<Rgb, 4>& paint, bool transparentAllowed,
                        uchar out[16][4]) {
    for (int p = 0; p < 16; ++p) {
        const int index = indexOf(word, p);
        uchar* pixel = out[4 * (p % 4) + p / 4];
        if (transparentAllowed && index == 2)
            putTransparent(pixel);
        else
            put(pixel, paint[index]);
    }
}

void decodeT(std::uint64_t word, bool transparentAllowed, uchar out[16][4]) {
    // The first red nibble is split in two. Bits 58 and 61…63 are skipped because they serve to
    // push the red sum out of range, which is how the block selects this mode.
    const Rgb first{expand4(field(word, 59, 2) << 2 | field(word, 56, 2)), expand4(field(word, 52, 4)),
                    expand4(field(word, 48, 4))};
    const Rgb second{expand4(field(word, 44, 4)), expand4(field(word, 40, 4)), expand4(field(word, 36, 4))};
    // Bits 35 and 34 are the upper part of the distance index and bit 32 the lowest: 2 and 1 make
    // index 5, a distance of 32.
    const int d = distanceTable[field(word, 34, 2) << 1 | field(word, 32, 1)];
    decodePaintColours(word, {first, offset(second, d), second, offset(second, -d)}, transparentAllowed, out);
}

void decodeH(std::uint64_t word, bool transparentAllowed, uchar out[16][4]) {
    const int r1 = field(word, 59, 4);
    // Green and blue of the first colour are gathered from around bits 53…55 and 50, which are
    // left free to make the green sum overflow.
    const int g1 = field(word, 56, 3) << 1 | field(word, 52, 1);
    const int b1 = field(word, 51, 1) << 3 | field(word, 47, 3);
    const int r2 = field(word, 43, 4), g2 = field(word, 39, 4), b2 = field(word, 35, 4);
    // The lowest distance bit is carried by the order of the two base colours.
    const int order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
    // Equal colours count as order 1. With bit 34 set, bit 32 clear and the first colour the
    // larger, the index is 4 + 0 + 1 = 5.
    const int d = distanceTable[field(word, 34, 1) << 2 | field(word, 32, 1) << 1 | order];
    const Rgb first{expand4(r1), expand4(g1), expand4(b1)};
    const Rgb second{expand4(r2), expand4(g2), expand4(b2)};
    decodePaintColours(word, {offset(first, d), offset(first, -d), offset(second, d), offset(second, -d)},
                       transparentAllowed, out);
}

// Blends three colours across the tile and uses no pixel indices, as their bits hold colour here.
// It therefore takes no transparency flag: planar blocks are opaque even with punch-through alpha.
void decodePlanar(std::uint64_t word, uchar out[16][4]) {
    const Rgb origin{expand6(field(word, 57, 6)), expand7(field(word, 56, 1) << 6 | field(word, 49, 6)),
                     expand6(field(word, 48, 1) << 5 | field(word, 43, 2) << 3 | field(word, 39, 3))};
    const Rgb horizontal{expand6(field(word, 34, 5) << 1 | field(word, 32, 1)), expand7(field(word, 25, 7)),
                         expand6(field(word, 19, 6))};
    const Rgb vertical{expand6(field(word, 13, 6)), expand7(field(word, 6, 7)), expand6(field(word, 0, 6))};
    // The horizontal and vertical colours belong to x = 4 and y = 4, one step past the tile, and
    // the 2 rounds to nearest. With o = 100, h = 140 and v = 100, x = 3 gives (120 + 400 + 2) >> 2
    // = 130. The result can leave 0…255 when both slopes add up.
    const auto at = [](int o, int h, int v, int x, int y) { return (x * (h - o) + y * (v - o) + 4 * o + 2) >> 2; };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            put(out[4 * row + column], {at(origin.r, horizontal.r, vertical.r, column, row),
                                        at(origin.g, horizontal.g, vertical.g, column, row),
                                        at(origin.b, horizontal.b, vertical.b, column, row)});
        }
    }
}

bool validSize(int width, int height) {
    // The product is widened first, since 65535 × 65535 does not fit an int.
    return width >= 1 && height >= 1 && width <= 65535 && height <= 65535 && qint64(width) * height <= maxDecodedPixels;
}

qint64 payloadSize(int width, int height, int blockBytes) {
    // Partial blocks are stored whole, so both sides round up: 5×5 pixels at 8 bytes a block need
    // 2 × 2 × 8 = 32 bytes.
    return (qint64(width) + 3) / 4 * ((qint64(height) + 3) / 4) * blockBytes;
}

}  // namespace

int blockSize(std::uint32_t format) {
    switch (format) {
    case glRgb:
    case glPunchThrough: return 8;
    case glRgbaEac: return 16;
    default: return 0;
    }
}

void decodeColourBlock(const uchar* block, bool punchThrough, uchar out[16][4]) {
    const std::uint64_t word = readBe64(block);
    const Mode mode = modeOf(word, punchThrough);
    // With punch-through, bit 33 clear means that the block may hide pixels; without it, the same
    // bit only separates the individual mode from the others.
    const bool transparentAllowed = punchThrough && field(word, 33, 1) == 0;
    switch (mode) {
    case Mode::individual:
    case Mode::differential: decodeSubblocks(word, mode, transparentAllowed, out); break;
    case Mode::t: decodeT(word, transparentAllowed, out); break;
    case Mode::h: decodeH(word, transparentAllowed, out); break;
    case Mode::planar: decodePlanar(word, out); break;
    }
}

void decodeAlphaBlock(const uchar* block, uchar out[16][4]) {
    const int base = block[0];
    const int multiplier = block[1] >> 4;
    const int* modifiers = eacModifiers[block[1] & 0xF];
    std::uint64_t indices = 0;
    for (int i = 2; i < 8; ++i) indices = indices << 8 | block[i];
    for (int p = 0; p < 16; ++p) {
        // The six index bytes hold 3 bits a pixel from the top down: pixel 0 uses bits 47…45,
        // pixel 15 bits 2…0.
        const int index = int((indices >> (45 - 3 * p)) & 7);
        // Base 128, multiplier 2, row 0 and index 7 give 128 + 14 × 2 = 156. A multiplier of 0
        // makes the whole tile the base alpha.
        out[4 * (p % 4) + p / 4][3] = uchar(clamp255(base + modifiers[index] * multiplier));
    }
}

std::optional<QImage> decode(QByteArrayView data, qint64 offset, int width, int height, std::uint32_t format) {
    const int size = blockSize(format);
    if (size == 0 || !validSize(width, height)) return std::nullopt;
    // This one check covers every block, so the loops below read without further tests.
    if (!ByteReader(data).has(offset, payloadSize(width, height, size))) return std::nullopt;
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) return std::nullopt;

    const auto* bytes = reinterpret_cast<const uchar*>(data.data()) + offset;
    const int blocksPerRow = (width + 3) / 4;
    const int blockRows = (height + 3) / 4;
    uchar pixels[16][4];
    for (int by = 0; by < blockRows; ++by) {
        for (int bx = 0; bx < blocksPerRow; ++bx) {
            const uchar* block = bytes + (qint64(by) * blocksPerRow + bx) * size;
            if (format == glRgbaEac) {
                // The alpha half is stored first but must be decoded second: put writes 255 into
                // every alpha byte and would erase the EAC result.
                decodeColourBlock(block + 8, false, pixels);
                decodeAlphaBlock(block, pixels);
            } else {
                decodeColourBlock(block, format == glPunchThrough, pixels);
            }
            // The last block row and column may reach past the texture.
            for (int row = 0; row < 4 && by * 4 + row < height; ++row) {
                uchar* line = image.scanLine(by * 4 + row) + bx * 16;
                // At width 10 the third block column starts at x = 8 and copies only 2 pixels.
                const int columns = std::min(4, width - bx * 4);
                std::copy_n(&pixels[4 * row][0], 4 * columns, line);
            }
        }
    }
    return image;
}

std::optional<QImage> punchThroughMask(QByteArrayView data, qint64 offset, int width, int height) {
    if (!validSize(width, height)) return std::nullopt;
    if (!ByteReader(data).has(offset, payloadSize(width, height, 8))) return std::nullopt;
    QImage mask(width, height, QImage::Format_Mono);
    if (mask.isNull()) return std::nullopt;
    // A new QImage's pixels are uninitialised, and the loop only ever sets bits.
    mask.fill(0);

    const auto* bytes = reinterpret_cast<const uchar*>(data.data()) + offset;
    const int blocksPerRow = (width + 3) / 4;
    const int blockRows = (height + 3) / 4;
    for (int by = 0; by < blockRows; ++by) {
        for (int bx = 0; bx < blocksPerRow; ++bx) {
            const uchar* block = bytes + (qint64(by) * blocksPerRow + bx) * 8;
            const std::uint64_t word = readBe64(block);
            if (field(word, 33, 1) != 0 || modeOf(word, true) == Mode::planar) continue;
            for (int p = 0; p < 16; ++p) {
                const int x = bx * 4 + p / 4, y = by * 4 + p % 4;
                if (indexOf(word, p) != 2 || x >= width || y >= height) continue;
                // Pixel x = 10 is bit 0x20 of byte 1.
                mask.scanLine(y)[x / 8] |= uchar(0x80 >> (x % 8));
            }
        }
    }
    return mask;
}

}  // namespace EtcDecoder

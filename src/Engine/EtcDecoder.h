#pragma once

#include <QByteArrayView>
#include <QImage>

#include <cstdint>
#include <optional>

// ETC1, ETC2 RGB, ETC2 RGB with punch-through alpha and ETC2 RGBA (EAC alpha) decoding, written
// from the Khronos data format definitions. Blocks are 4×4 pixels, stored row by row from the
// top-left block; pixels inside a block are numbered down the columns.
namespace EtcDecoder {

// GL internal formats (sRGB variants; ETC1 data is decoded as ETC2 RGB, which contains it).
inline constexpr std::uint32_t glRgb = 0x9275;
inline constexpr std::uint32_t glPunchThrough = 0x9277;
inline constexpr std::uint32_t glRgbaEac = 0x9279;

// 8 for the RGB and punch-through formats, 16 for RGBA; 0 for anything else.
int blockSize(std::uint32_t format);

// One 8-byte colour block into 16 straight-alpha RGBA pixels, out[4 × row + column]. Without
// punch-through every pixel is opaque; with it, hidden pixels are (0, 0, 0, 0).
void decodeColourBlock(const uchar* block, bool punchThrough, uchar out[16][4]);

// One 8-byte EAC alpha block: writes only the alpha byte of each pixel.
void decodeAlphaBlock(const uchar* block, uchar out[16][4]);

// The texture at `offset` as a straight-alpha Format_RGBA8888 image. None for an unknown format,
// a size outside 1…65535, more than maxDecodedPixels or blocks that are not all present.
std::optional<QImage> decode(QByteArrayView data, qint64 offset, int width, int height, std::uint32_t format);

// The 1-bit mask of pixels that punch-through blocks hide (a set bit hides the pixel),
// Format_Mono, most significant bit first. Same failure cases as decode.
std::optional<QImage> punchThroughMask(QByteArrayView data, qint64 offset, int width, int height);

}  // namespace EtcDecoder

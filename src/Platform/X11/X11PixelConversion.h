#pragma once

#include <QImage>

#include <cstdint>

namespace X11PixelConversion {

// The only pixel layout X servers use today for 24 and 32 bit depths: 32 bits per pixel,
// red 0xff0000, green 0xff00, blue 0xff, least significant byte first (B, G, R, X in memory).
bool isNativeLayout(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool lsbFirst);

// B,G,R,X (or premultiplied B,G,R,A when withAlpha) rows into a new Format_RGBA8888_Premultiplied
// image; the source is only read.
QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, bool withAlpha);
// The same into rows firstRow… of an existing Format_RGBA8888_Premultiplied image of the same width.
void convertRows(const std::uint8_t* data, qsizetype stride, QImage& target, int firstRow, int rowCount,
                 bool withAlpha);

// Sets the fourth byte of each B,G,R,X pixel of the rows to 0xff (Format_RGB32's promise), in place;
// rows that have it already are only read.
void makeOpaque(std::uint8_t* data, qsizetype stride, int width, int rowCount);

}  // namespace X11PixelConversion

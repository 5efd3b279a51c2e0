#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace X11PixelConversion {

// How the server hands out a drawable's pixels in Z format: bits per pixel, the row padding of that
// pixmap format, the visual's colour masks and the image byte order.
struct PixelLayout {
    int bitsPerPixel = 32;
    int scanlinePad = 32;
    std::uint32_t red = 0xff0000u;
    std::uint32_t green = 0xff00u;
    std::uint32_t blue = 0xffu;
    bool lsbFirst = true;

    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The only pixel layout X servers use today for 24 and 32 bit depths: 32 bits per pixel,
// red 0xff0000, green 0xff00, blue 0xff, least significant byte first (B, G, R, X in memory).
bool isNativeLayout(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool lsbFirst);
bool isNative(const PixelLayout& layout);
// Whether convertRows can read the layout: 16, 24 or 32 bits per pixel, each mask one run of 1 to
// 16 bits inside them, no two masks sharing a bit.
bool isReadable(const PixelLayout& layout);
// Bytes of one row of `width` pixels, padding included.
qsizetype rowBytes(const PixelLayout& layout, int width);

// B,G,R,X (or premultiplied B,G,R,A when withAlpha) rows into a new Format_RGBA8888_Premultiplied
// image; the source is only read.
QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, bool withAlpha);
// Rows of any readable layout, opaque, into a new Format_RGBA8888_Premultiplied image.
QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, const PixelLayout& layout);
// The same into rows firstRow… of an existing Format_RGBA8888_Premultiplied image of the same width.
void convertRows(const std::uint8_t* data, qsizetype stride, QImage& target, int firstRow, int rowCount,
                 bool withAlpha);
// withAlpha keeps the fourth byte of the native layout as alpha; other layouts are opaque.
void convertRows(const std::uint8_t* data, qsizetype stride, const PixelLayout& layout, QImage& target, int firstRow,
                 int rowCount, bool withAlpha);

// Sets the fourth byte of each B,G,R,X pixel of the rows to 0xff (Format_RGB32's promise), in place;
// rows that have it already are only read.
void makeOpaque(std::uint8_t* data, qsizetype stride, int width, int rowCount);

}  // namespace X11PixelConversion

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

// JPEG thumbnails straight from libjpeg-turbo: the picture is decoded at the smallest DCT scale
// (n/8) that still covers the asked size, written directly in the program's bitmap format
// (premultiplied RGBA; a JPEG is opaque, so nothing needs premultiplying) and then fitted. Saves
// the Qt reader's second header parse, its RGB → RGB32 pass and the later format conversion.
namespace JpegScaledReader {

struct Scaled {
    QImage image;         // as stored (orientation not applied), tagged with the file's ICC profile
    int orientation = 1;  // the EXIF orientation, 1…8
};

// Gives the bitmap libjpeg decodes into, of this size in the bitmap format; a null image when there
// is no memory for it. Lets a caller decode picture after picture into memory it reuses.
using Allocate = std::function<QImage(QSize size)>;

// The picture fitted to `maxEdge` on its longer side (never enlarged; a maxEdge at least the longer
// side decodes every pixel as stored). None for bytes that are no JPEG of YCbCr or RGB samples
// (grey and CMYK are left to Qt's reader), a declared size past DecoderBudget, or data libjpeg
// gives up on. Decoded into `allocate`'s bitmap when given, else into a fresh one.
std::optional<Scaled> decode(const QByteArray& bytes, int maxEdge, const Allocate& allocate = {});

// The orientation in an APP1 EXIF payload ("Exif\0\0" and a TIFF structure); 1 when it holds none
// or an invalid one.
int exifOrientation(QByteArrayView app1);

}  // namespace JpegScaledReader

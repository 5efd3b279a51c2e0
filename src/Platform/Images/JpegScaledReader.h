#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <optional>

// JPEGs straight from libjpeg-turbo, thumbnails and whole pictures: the picture is decoded at the
// smallest DCT scale (n/8) that still covers the asked size, written directly in the program's bitmap format
// (premultiplied RGBA; a JPEG is opaque, so nothing needs premultiplying) and then fitted. Saves
// the Qt reader's second header parse, its RGB → RGB32 pass and the later format conversion.
namespace JpegScaledReader {

struct Scaled {
    QImage image;         // as stored (orientation not applied), tagged with the file's ICC profile
    int orientation = 1;  // the EXIF orientation, 1…8
    // libjpeg warned about the data (cut short, corrupt segments): what decodes is shown, the rest
    // filled in.
    bool damaged = false;
};

// The picture fitted to `maxEdge` on its longer side (never enlarged; a maxEdge at least the longer
// side decodes every pixel as stored). None for bytes that are no JPEG of YCbCr or RGB samples
// (grey and CMYK are left to Qt's reader), a declared size past DecoderBudget, or data libjpeg
// gives up on.
std::optional<Scaled> decode(const QByteArray& bytes, int maxEdge);

// The orientation in an APP1 EXIF payload ("Exif\0\0" and a TIFF structure); 1 when it holds none
// or an invalid one.
int exifOrientation(QByteArrayView app1);

}  // namespace JpegScaledReader

#pragma once

#include <QImage>
#include <QString>

// The application's own readers, tried before the ordinary image decoder: texture containers,
// the Photoshop composite, PDF (page 1) and SVG.
namespace SpecialFormatReader {

enum class Route {
    ordinaryDecoder,  // not one of ours (or a PSD we cannot decode): use the ordinary path
    decoded,          // `image` holds the bitmap
    unreadable,       // one of ours that failed: the file cannot be read
};

struct Result {
    Route route = Route::ordinaryDecoder;
    QImage image;  // premultiplied RGBA, sRGB, upright
};

Result read(const QString& path);

}  // namespace SpecialFormatReader

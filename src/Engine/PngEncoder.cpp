#include "Engine/PngEncoder.h"

#include "Engine/PngBandWriter.h"

#include <QBuffer>

namespace PngEncoder {

// Below this many pixels one thread is quick enough: Qt's writer does it.
constexpr qsizetype minimumPixels = 512 * 512;

std::optional<QByteArray> encode(const QImage& image, bool opaque) {
    if (qsizetype(image.width()) * image.height() < minimumPixels || !PngBandWriter::takes(image.format())) {
        return std::nullopt;
    }
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    // The whole picture as one band.
    PngBandWriter writer(buffer, image.size(), image.hasAlphaChannel() && !opaque, image);
    if (!writer.write(image) || !writer.finish()) return std::nullopt;
    return file;
}

}  // namespace PngEncoder

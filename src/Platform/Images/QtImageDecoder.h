#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// Qt's image readers for the raster formats we accept: PNG, JPEG, GIF, BMP, WebP, TIFF and TGA.
// The format is decided by the leading bytes, never by the name, and only these readers are ever
// asked: Qt's SVG reader would inflate compressed data without end. The EXIF orientation is applied.
namespace QtImageDecoder {

// The Qt reader format for the bytes ("png", "jpeg", …), none when it is not an accepted format.
std::optional<QByteArray> formatOf(const QByteArray& bytes);

// The size the header declares; none for bytes of no accepted format or an unreadable header.
std::optional<QSize> declaredSize(const QByteArray& bytes);

// Decodes when the declared size is inside DecoderBudget; none otherwise or on failure.
std::optional<QImage> decode(const QByteArray& bytes);

}  // namespace QtImageDecoder

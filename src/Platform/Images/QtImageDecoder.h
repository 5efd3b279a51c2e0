#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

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

// Decodes at the size that fits `maxEdge` on the long side (never enlarged), letting the reader
// decode at that size where it can (JPEG at a reduced DCT scale); the orientation is applied.
std::optional<QImage> decodeScaled(const QByteArray& bytes, int maxEdge);

struct AnimationFrame {
    QImage image;
    int delayMilliseconds = 0;  // as stored; 0 when the file gives none
};
// The frames of an animated GIF in order, at most `maxFrames`, ending early when their pixels would
// pass `maxTotalBytes`. Empty for anything but GIF data within DecoderBudget.
std::vector<AnimationFrame> decodeGifFrames(const QByteArray& bytes, int maxFrames, qint64 maxTotalBytes,
                                            bool* overBudget = nullptr);

}  // namespace QtImageDecoder

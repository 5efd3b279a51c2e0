#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A PNG writer for large 8-bit colour pictures that spreads the row filtering and compression over
// every core, the way a screenshot wants to be saved at once. The output is one ordinary zlib
// stream in the same chunks Qt's writer produces (colour profile, resolution, texts).
namespace PngEncoder {

// The encoded file; none for pictures it leaves to Qt's writer (small, indexed, grey or 16-bit).
// `opaque`: the caller found every alpha full, so the file is written as RGB without copying the
// picture to an opaque format first.
std::optional<QByteArray> encode(const QImage& image, bool opaque = false);

}  // namespace PngEncoder

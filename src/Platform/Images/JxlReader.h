#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// JPEG XL reading through libjxl; the decoder applies the file's orientation itself.
namespace JxlReader {

bool looksLikeJxl(const QByteArray& bytes);

std::optional<QImage> decode(const QByteArray& bytes);

}  // namespace JxlReader

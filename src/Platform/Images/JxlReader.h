#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// JPEG XL reading through libjxl; the decoder applies the file's orientation itself.
namespace JxlReader {

bool looksLikeJxl(const QByteArray& bytes);

std::optional<QImage> decode(const QByteArray& bytes);

// What the codestream header declares, without decoding pixels.
struct Header {
    QSize size;  // as stored, before the orientation
    int orientation = 1;
    bool hasAlpha = false;
    int bitsPerSample = 8;
};
// None when the bytes (the file's first bytes are enough unless large boxes come before the
// codestream) do not hold the whole header.
std::optional<Header> readHeader(const QByteArray& bytes);

}  // namespace JxlReader

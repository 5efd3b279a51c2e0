#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// ASTC texture files (.astc: a 16-byte header, then the blocks) decoded through libastcenc.
// Only 2D textures up to the texture pixel cap; the blocks are decoded as LDR colour.
namespace AstcReader {

bool looksLikeAstc(const QByteArray& bytes);

// The texture's width and height as its header declares them; none without a whole header or for
// a zero side.
std::optional<QSize> declaredSize(const QByteArray& bytes);

// Straight-alpha RGBA; none for a 3D texture, an invalid block size, missing blocks or a texture
// above the cap.
std::optional<QImage> decode(const QByteArray& bytes);

}  // namespace AstcReader

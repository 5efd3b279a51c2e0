#pragma once

#include "Engine/ATCAlpha.h"

#include <QByteArrayView>
#include <QImage>

#include <optional>

// Decodes ATC-compressed textures straight into a premultiplied RGBA bitmap, point-sampling while
// it decodes so that a thumbnail never touches more blocks than it shows.
namespace ATCPreview {

int blockSize(ATCAlpha alpha);

// Decodes the 4×4 block at `block` (8 or 16 bytes, by `alpha`) into 16 premultiplied RGBA pixels,
// pixel i = 4 × row + column.
void decodeBlock(const uchar* block, ATCAlpha alpha, uchar out[16][4]);

// `offset` is the first block of the texture in `data`. None when the blocks are not all present,
// the size is outside 1…65535, or the output exceeds maxDecodedPixels.
std::optional<QImage> render(QByteArrayView data, qint64 offset, int width, int height, ATCAlpha alpha, bool flipX,
                             bool flipY, std::optional<double> maxEdge);

}  // namespace ATCPreview

#include "Engine/Collage/CollageCellPixels.h"

#include "Engine/EditorProcessor.h"

namespace CollageCellPixels {

QImage drawablePiece(const QImage& picture, const QRectF& placement, const QRect& area, ImageResampler::Filter filter) {
    // Qt's painter blends its own premultiplied ARGB without converting every pixel on the way.
    return ImageResampler::mapOnto(picture, placement, area, filter).convertToFormat(paintFormat);
}

QImage applyCellOrientation(const QImage& image, int quarterTurns, bool flipH, bool flipV) {
    QImage result = image;
    switch (quarterTurns & 3) {
    case 1: result = EditorProcessor::rotateQuarterTurn(result, QuarterTurn::right90).value_or(result); break;
    case 2: result = EditorProcessor::rotateQuarterTurn(result, QuarterTurn::rotate180).value_or(result); break;
    case 3: result = EditorProcessor::rotateQuarterTurn(result, QuarterTurn::left90).value_or(result); break;
    default: break;
    }
    // Mirrors act on the turned image, so a left-right mirror mirrors the picture as shown.
    if (flipH) result = EditorProcessor::flip(result, FlipAxis::horizontal).value_or(result);
    if (flipV) result = EditorProcessor::flip(result, FlipAxis::vertical).value_or(result);
    return result;
}

}  // namespace CollageCellPixels

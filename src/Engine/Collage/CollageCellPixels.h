#pragma once

#include "Platform/Images/ImageResampler.h"

#include <QImage>
#include <QRect>
#include <QRectF>

// A cell picture's pixels as the collage draws them: turned and mirrored, resampled into the cell.
namespace CollageCellPixels {

// The format cell pieces and previews are drawn in.
constexpr QImage::Format paintFormat = QImage::Format_ARGB32_Premultiplied;

// The picture's pixels for `area` when stretched over `placement` (ImageResampler::mapOnto), in paintFormat.
QImage drawablePiece(const QImage& picture, const QRectF& placement, const QRect& area, ImageResampler::Filter filter);

// The image turned by the low two bits of quarterTurns (clockwise, so -1 is a counter-clockwise turn),
// then mirrored left-right and then top-bottom. A step that fails keeps the image of the step before.
QImage applyCellOrientation(const QImage& image, int quarterTurns, bool flipH, bool flipV);

}  // namespace CollageCellPixels

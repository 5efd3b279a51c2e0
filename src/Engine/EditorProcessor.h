#pragma once

#include "Models/Editor/FlipAxis.h"
#include "Models/QuarterTurn.h"
#include "Models/RGBAColor.h"
#include "Models/Editor/ResampleMethod.h"
#include "Models/Editor/ResizeMode.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// Stateless image operations of the editor. Results follow the bitmap convention of ImageIOHelper;
// none means an empty input or no memory. Normalised rectangles are fractions of the image's width
// and height measured from its top-left corner.
namespace EditorProcessor {

std::optional<QImage> flip(const QImage& image, FlipAxis axis);
std::optional<QImage> rotateQuarterTurn(const QImage& image, QuarterTurn turn);

QRectF clampNormalizedRect(const QRectF& rect);
// An ellipse crop paints the background outside the ellipse when its alpha is above 0.
std::optional<QImage> crop(const QImage& image, const QRectF& normalizedRect, bool circular = false,
                           const RGBAColor& circularBackground = RGBAColor::transparent());
// The normalised rectangle inside the margins that match the top-left pixel within the tolerance
// (per channel, 0…255).
QRectF autoTrimBounds(const QImage& image, int tolerance);

// Positive angles turn clockwise as seen. Uncovered canvas gets the background when its alpha is
// above 0, else stays transparent.
std::optional<QImage> rotate(const QImage& image, double clockwiseDegrees, const RGBAColor& background,
                             bool keepOriginalSize);
std::optional<QImage> straighten(const QImage& image, double clockwiseDegrees, bool autoCrop,
                                 const RGBAColor& background);
// The largest rectangle of the image's aspect ratio inside the image turned by the angle.
QSizeF inscribedCropSize(double width, double height, double degrees);
// The clockwise angle (−45…45) that makes the line from → to level or plumb; points are y-down.
double straightenAngleForLine(const QPointF& from, const QPointF& to);

QSize resolvedResizeDimensions(int originalWidth, int originalHeight, ResizeMode mode, int targetWidth,
                               int targetHeight, double percent, int edgePixels, bool preserveAspectRatio,
                               bool noEnlargement);
std::optional<QImage> resize(const QImage& image, int targetWidth, int targetHeight, ResampleMethod method);

}  // namespace EditorProcessor

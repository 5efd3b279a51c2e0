/*
 * Converts between widget points and pixels with one factor per axis, derived anew from the two
 * sizes on each call. Towards the base image the point is divided by the factors and the image's
 * origin subtracted afterwards; towards the view the origin is added first and the sum multiplied,
 * because the origin is in canvas pixels. The hit tolerances use the horizontal factor alone.
 */
#include "Engine/Editor/EditorCanvasMapping.h"

#include "Models/RectMath.h"

#include <algorithm>

namespace EditorCanvasMapping {
namespace {

// Turns a reach in points into pixels. With 13 points and a minimum of 11, a scale of 0.5 gives
// 26, and a scale of 2 gives 6.5, raised to 11. Below 0.25 the result stays at 13 / 0.25 = 52,
// which also keeps a zero scale out of the division.
double tolerance(double viewWidth, double canvasWidth, double points, double minimum) {
    if (canvasWidth <= 0) return points;
    const double s = viewWidth / canvasWidth;
    if (s < 0.25) return points / 0.25;
    return std::max(points / s, minimum);
}

}  // namespace

Scale scale(QSizeF viewSize, QSizeF canvasSize) {
    return {canvasSize.width() > 0 ? viewSize.width() / canvasSize.width() : 1,
            canvasSize.height() > 0 ? viewSize.height() / canvasSize.height() : 1};
}

QPointF viewToCanvasPixel(QPointF viewPoint, QSizeF viewSize, QSizeF canvasSize) {
    const Scale s = scale(viewSize, canvasSize);
    const double sx = canvasSize.width() > 0 ? std::max(s.sx, 0.0001) : s.sx;
    const double sy = canvasSize.height() > 0 ? std::max(s.sy, 0.0001) : s.sy;
    return {viewPoint.x() / sx, viewPoint.y() / sy};
}

QPointF viewToBasePixel(QPointF viewPoint, QSizeF viewSize, const AnnotationCompositor::CanvasLayout& layout) {
    return viewToCanvasPixel(viewPoint, viewSize, layout.canvasSize) - layout.imageRect.topLeft();
}

QPointF basePixelToView(QPointF basePoint, QSizeF viewSize, const AnnotationCompositor::CanvasLayout& layout) {
    const Scale s = scale(viewSize, layout.canvasSize);
    return {(basePoint.x() + layout.imageRect.x()) * s.sx, (basePoint.y() + layout.imageRect.y()) * s.sy};
}

QRectF baseRectToView(const QRectF& baseRect, QSizeF viewSize, const AnnotationCompositor::CanvasLayout& layout) {
    const QRectF r = RectMath::standardized(baseRect);
    const Scale s = scale(viewSize, layout.canvasSize);
    return {(r.x() + layout.imageRect.x()) * s.sx, (r.y() + layout.imageRect.y()) * s.sy, r.width() * s.sx,
            r.height() * s.sy};
}

double handleTolerance(double viewWidth, double canvasWidth) { return tolerance(viewWidth, canvasWidth, 13, 11); }

double annotationTolerance(double viewWidth, double canvasWidth) { return tolerance(viewWidth, canvasWidth, 11, 9); }

}  // namespace EditorCanvasMapping

#pragma once

#include "Engine/Editor/AnnotationCompositor.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Conversions between the editor canvas widget (points, origin top left), the whole output canvas
// (pixels, backdrop margin included) and the base image (pixels, the canvas minus the image's
// origin), and the hit tolerances that follow from the display scale. The widget always shows the
// whole canvas.
namespace EditorCanvasMapping {

struct Scale {
    double sx = 1;
    double sy = 1;
};

// View points per canvas pixel on each axis; 1 on an axis whose canvas side is not positive.
Scale scale(QSizeF viewSize, QSizeF canvasSize);

// View point to canvas pixel; the factors are floored at 0.0001 so a collapsed view never divides
// by zero.
QPointF viewToCanvasPixel(QPointF viewPoint, QSizeF viewSize, QSizeF canvasSize);
QPointF viewToBasePixel(QPointF viewPoint, QSizeF viewSize, const AnnotationCompositor::CanvasLayout& layout);
QPointF basePixelToView(QPointF basePoint, QSizeF viewSize, const AnnotationCompositor::CanvasLayout& layout);
// The rectangle is standardised first.
QRectF baseRectToView(const QRectF& baseRect, QSizeF viewSize, const AnnotationCompositor::CanvasLayout& layout);

// In base-image pixels: 13 points on screen but at least 11 pixels, capped at 52 when far zoomed out.
double handleTolerance(double viewWidth, double canvasWidth);
// 11 points on screen but at least 9 pixels, capped at 44.
double annotationTolerance(double viewWidth, double canvasWidth);

}  // namespace EditorCanvasMapping

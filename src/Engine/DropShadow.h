#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// QPainter draws no shadows: this blurs an alpha mask of a shape and paints it as a shadow.
namespace DropShadow {

struct Style {
    QPointF offset;      // in pixels, y down
    double blur = 0;     // blur radius; the Gaussian's sigma is half of it
    double opacity = 1;  // of the colour
    QColor color = Qt::black;
};

// Paints the shadow of `shape` (non-zero winding) onto `target`, under whatever is drawn next.
void paint(QImage& target, const QPainterPath& shape, const Style& style);

// The same through a painter whose world transform may scale: the mask is made at device pixels,
// and offset and blur count in device pixels too (a shadow ignores the transform, as CoreGraphics'
// shadows do). Blurred masks are kept in a small cache keyed on the shape (relative to its pixel
// grid), the blur and the colour, so a shadow redrawn every frame is blurred once.
void paint(QPainter& painter, const QPainterPath& shape, const Style& style);

// Gaussian-like blur (three box passes) of an Alpha8 image, in place.
void blurAlpha(QImage& mask, double sigma);

}  // namespace DropShadow

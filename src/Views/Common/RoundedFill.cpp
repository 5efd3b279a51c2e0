/*
 * Fills shapes as a path without an outline, leaving the painter's own pen and brush as they were.
 */
#include "Views/Common/RoundedFill.h"

#include <QPainter>
#include <QPainterPath>

namespace RoundedFill {

void rect(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

void capsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    // Qualified because the parameter `rect` hides the function.
    RoundedFill::rect(painter, rect, rect.height() / 2, color);
}

}  // namespace RoundedFill

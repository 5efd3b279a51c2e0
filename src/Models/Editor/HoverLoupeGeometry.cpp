/*
 * Places the hover loupe and the smart ruler, with its label, over the displayed canvas. Ruler
 * edges arrive in base-image pixels; baseToView turns them into layer points, and only then are
 * the fixed label margins applied. The label's number comes from rulerLength and its text from
 * rulerLabelText, which need the same mode and scale to agree.
 */
#include "Models/Editor/HoverLoupeGeometry.h"

#include <algorithm>
#include <cmath>

namespace HoverLoupeGeometry {

QPointF baseToView(QPointF p, QSizeF canvasSize, QPointF imageOrigin, QSizeF displaySize) {
    // An empty canvas falls back to factor 1 to avoid dividing by zero. With a 400-wide canvas
    // shown at 200 and an origin of 20, pixel 100 lands at (100 + 20) × 0.5 = 60.
    const double fx = canvasSize.width() > 0 ? displaySize.width() / canvasSize.width() : 1;
    const double fy = canvasSize.height() > 0 ? displaySize.height() / canvasSize.height() : 1;
    return {(p.x() + imageOrigin.x()) * fx, (p.y() + imageOrigin.y()) * fy};
}

QPointF loupeCenter(QPointF pointer, QSizeF layer) {
    const double w = layer.width();
    const double h = layer.height();
    // In a layer 500 wide the flip starts beyond 360: a pointer at 400 puts the centre at 324, one
    // at 100 puts it at 176.
    double x = pointer.x() > w - 140 ? pointer.x() - 76 : pointer.x() + 76;
    double y = pointer.y() > h - 150 ? pointer.y() - 78 : pointer.y() + 78;
    // max last: in a layer too small for both margins the near edge wins.
    x = std::max(std::min(x, w - 62), 62.0);
    y = std::max(std::min(y, h - 68), 68.0);
    return {x, y};
}

qint64 rulerLength(const SmartRulerMeasurement& m, RulerSubMode mode, RulerScaleFactor scale) {
    const double extent = mode == RulerSubMode::smartVertical ? m.bottomEdgeY - m.topEdgeY : m.rightEdgeX - m.leftEdgeX;
    // Reversed edges count as length 0. With a divisor of 2, 121 pixels give 60.5, which rounds to
    // 61.
    return std::llround(std::max(extent, 0.0) / RulerScaleFactors::rawValue(scale));
}

QString rulerLabelText(RulerSubMode mode, qint64 length, RulerScaleFactor scale) {
    const QString arrow = mode == RulerSubMode::smartVertical ? QStringLiteral("↕ ") : QStringLiteral("↔ ");
    // The scale only picks the unit here; the length must already be divided by it.
    const QString unit = scale == RulerScaleFactor::x2 ? QStringLiteral("pt") : QStringLiteral("px");
    return arrow + QString::number(length) + unit;
}

RulerPlacement rulerPlacement(const SmartRulerMeasurement& m, RulerSubMode mode, QSizeF canvasSize, QPointF imageOrigin,
                              QSizeF layer) {
    const auto view = [&](double x, double y) { return baseToView({x, y}, canvasSize, imageOrigin, layer); };
    const double w = layer.width();
    const double h = layer.height();
    if (mode == RulerSubMode::smartVertical) {
        const QPointF top = view(m.origin.x(), m.topEdgeY);
        const QPointF bottom = view(m.origin.x(), m.bottomEdgeY);
        const double x = top.x();
        // The label sits right of the line and switches to the left within 72 points of the
        // layer's right side: at width 500, a line at 450 has its label at 416.
        const double labelX = x < w - 72 ? x + 34 : std::max(x - 34, 36.0);
        // Midway along the line, held 14 points from both ends of the layer; the top margin wins
        // when the layer is too short.
        const double labelY = std::max(std::min((top.y() + bottom.y()) / 2, h - 14), 14.0);
        return {top, bottom, {labelX, labelY}};
    }
    const QPointF left = view(m.leftEdgeX, m.origin.y());
    const QPointF right = view(m.rightEdgeX, m.origin.y());
    const double y = left.y();
    const double labelX = std::max(std::min((left.x() + right.x()) / 2, w - 36), 36.0);
    // Above the line unless that is too close to the top: y 100 gives 86, y 20 gives 34.
    const double labelY = y > 24 ? y - 14 : y + 14;
    return {left, right, {labelX, labelY}};
}

}  // namespace HoverLoupeGeometry

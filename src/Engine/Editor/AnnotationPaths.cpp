/*
 * Builds the painter paths of arrows, shapes, strokes, rulers, spotlights and magnifier frames.
 * For arrows, wantsTaperedForm tells which of the two builders fits; neither builder checks this
 * itself, and the optional from taperedArrow has to be tested before use. Both take their control
 * point from AnnotationGeometry, so the drawn curve bends like the one that is hit-tested.
 */
#include "Engine/Editor/AnnotationPaths.h"

#include "Engine/Editor/AnnotationGeometry.h"
#include "Engine/Editor/VorlixShapePaths.h"
#include "Models/RectMath.h"

#include <algorithm>
#include <cmath>

namespace AnnotationPaths {
namespace {

// The divisor is at least 0.0001, so a zero vector stays zero instead of becoming NaN.
QPointF unit(QPointF v) { return v / std::max(std::hypot(v.x(), v.y()), 0.0001); }

QPainterPath windingPath() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    return path;
}

}  // namespace

bool wantsTaperedForm(const AnnotationKinds::ArrowLine& arrow) {
    return arrow.bodyStyle == ArrowBodyStyle::tapered && arrow.arrowHead != ArrowHeadStyle::none &&
           arrow.dash == LineDashStyle::solid;
}

std::optional<QPainterPath> taperedArrow(const AnnotationKinds::ArrowLine& arrow, QPointF offset) {
    const QPointF control = AnnotationGeometry::arrowControlPoint(arrow.start, arrow.end, arrow.bendOffset);
    return VorlixShapePaths::taperedArrowPath(arrow.start + offset, control + offset, arrow.end + offset,
                                              arrow.arrowHead, arrow.strokeWidth);
}

StrokedArrow strokedArrow(const AnnotationKinds::ArrowLine& arrow, QPointF offset) {
    const QPointF s = arrow.start + offset;
    const QPointF e = arrow.end + offset;
    const QPointF c = AnnotationGeometry::arrowControlPoint(arrow.start, arrow.end, arrow.bendOffset) + offset;
    // A quadratic curve leaves its start towards the control point and reaches its end coming from
    // it. These are therefore its directions at the two tips, and the heads follow the bend.
    const QPointF toEnd = unit(e - c);
    const QPointF fromStart = unit(c - s);
    // A stroke of 5 asks for a head of 19, but on an arrow 20 long the cap gives 9, so two heads
    // never use up the whole chord.
    const double head =
        std::min(std::max(3.8 * arrow.strokeWidth, 14.0), 0.45 * std::hypot(e.x() - s.x(), e.y() - s.y()));
    const bool endHead = arrow.arrowHead != ArrowHeadStyle::none;
    const bool startHead = arrow.arrowHead == ArrowHeadStyle::doubleHeaded;

    StrokedArrow result;
    // Pulled back by 0.7 of the head, the line stops between the tip and the notch at 0.78: it
    // does not poke out at the tip and leaves no gap at the notch.
    result.curve.moveTo(startHead ? s + 0.7 * head * fromStart : s);
    result.curve.quadTo(c, endHead ? e - 0.7 * head * toEnd : e);
    const auto headAt = [head](QPointF tip, QPointF inward) {
        // inward points from the tip back along the arrow. With head 10, tip (0,0) and inward
        // (-1,0), the wings lie at (-10, ±4.6) and the notch at (-7.8, 0).
        const QPointF normal(-inward.y(), inward.x());
        const QPointF base = tip + head * inward;
        return QPolygonF{tip, base + 0.46 * head * normal, tip + 0.78 * head * inward, base - 0.46 * head * normal};
    };
    if (endHead) result.heads.push_back(headAt(e, -toEnd));
    if (startHead) result.heads.push_back(headAt(s, fromStart));
    return result;
}

QPainterPath shape(const AnnotationKinds::Shape& shape, QPointF offset) {
    // A negative width or height would turn the radius cap below negative, so the rectangle is
    // standardized first.
    const QRectF rect = RectMath::standardized(shape.rect).translated(offset);
    switch (shape.shapeKind) {
    case ShapeKind::rectangle: return VorlixShapePaths::roundedRectPath(rect, 0);
    case ShapeKind::roundedRectangle:
        return VorlixShapePaths::roundedRectPath(
            rect, std::min(std::min(rect.width(), rect.height()) / 2, std::max(shape.cornerRadius, 0.0)));
    case ShapeKind::ellipse: {
        QPainterPath path = windingPath();
        path.addEllipse(rect);
        return path;
    }
    }
    return {};
}

QPainterPath smoothedStroke(const std::vector<QPointF>& points, QPointF offset) {
    QPainterPath path;
    if (points.size() < 2) return path;
    path.moveTo(points.front() + offset);
    if (points.size() == 2) {
        path.lineTo(points.back() + offset);
        return path;
    }
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        // Inner points serve as control points and the pieces join at midpoints, where both have
        // the same direction, so no kink shows. With four points the curves end midway between the
        // second and third and midway between the third and fourth; the closing line then reaches
        // the last.
        path.quadTo(points[i] + offset, (points[i] + points[i + 1]) / 2 + offset);
    }
    path.lineTo(points.back() + offset);
    return path;
}

QPainterPath polyline(const std::vector<QPointF>& points, QPointF offset) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points.front() + offset);
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i] + offset);
    return path;
}

QPainterPath ruler(QPointF start, QPointF end, QPointF offset) {
    const QPointF s = start + offset;
    const QPointF e = end + offset;
    const QPointF d = e - s;
    const QPointF tick = QPointF(-d.y(), d.x()) / std::hypot(d.x(), d.y()) * 7;
    QPainterPath path;
    path.moveTo(s);
    path.lineTo(e);
    for (const QPointF p : {s, e}) {
        path.moveTo(p - tick);
        path.lineTo(p + tick);
    }
    return path;
}

QPainterPath spotlight(const AnnotationKinds::Spotlight& spotlight, QPointF offset) {
    const QRectF rect = RectMath::standardized(spotlight.rect).translated(offset);
    if (spotlight.shape == SpotlightShape::ellipse) {
        QPainterPath path = windingPath();
        path.addEllipse(rect);
        return path;
    }
    // Corner width and height 6, as given: not capped at half a small side.
    QPainterPath path = windingPath();
    path.addRoundedRect(rect, 6, 6);
    return path;
}

// There is no offset here, so the centre must already be in canvas pixels.
QPainterPath magnifierFrame(QPointF center, double radius, bool isRoundedRect) {
    const QRectF square(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    if (isRoundedRect) return VorlixShapePaths::roundedRectPath(square, 0.28 * radius);
    QPainterPath path = windingPath();
    path.addEllipse(square);
    return path;
}

}  // namespace AnnotationPaths

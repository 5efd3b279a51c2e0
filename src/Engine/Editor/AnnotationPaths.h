#pragma once

#include "Models/Editor/AnnotationKind.h"

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <vector>

// The outlines the renderer draws and the hover highlight traces, in canvas pixels: every function
// takes the image rectangle's origin as `offset` (image pixels + offset = canvas pixels).
namespace AnnotationPaths {

// The stroked arrow: its curve with ends pulled back under the heads, and the notched heads.
struct StrokedArrow {
    QPainterPath curve;
    std::vector<QPolygonF> heads;
};

// Tapered arrows are solid, headed and tapered; the rest are stroked.
bool wantsTaperedForm(const AnnotationKinds::ArrowLine& arrow);
std::optional<QPainterPath> taperedArrow(const AnnotationKinds::ArrowLine& arrow, QPointF offset);
StrokedArrow strokedArrow(const AnnotationKinds::ArrowLine& arrow, QPointF offset);

// Rectangle, rounded rectangle (radius at most half the shorter side) or inscribed ellipse.
QPainterPath shape(const AnnotationKinds::Shape& shape, QPointF offset);
// Through every point, smoothed by quadratics through the midpoints.
QPainterPath smoothedStroke(const std::vector<QPointF>& points, QPointF offset);
QPainterPath polyline(const std::vector<QPointF>& points, QPointF offset);
// The line and its two 14-pixel end ticks.
QPainterPath ruler(QPointF start, QPointF end, QPointF offset);
// Ellipse, or rounded rectangle with corners of 6.
QPainterPath spotlight(const AnnotationKinds::Spotlight& spotlight, QPointF offset);
// The square of side 2r around the centre: rounded by 0.28·r, or its inscribed circle.
QPainterPath magnifierFrame(QPointF center, double radius, bool isRoundedRect);

}  // namespace AnnotationPaths

#pragma once

#include "Models/Collage/CollageOverlayShape.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

// Outlines of collage cells. Points are top-left (y down) in the caller's unit; paths fill with the
// non-zero winding rule. A flipHeight maps y to flipHeight − y for targets whose origin is bottom-left.
namespace CollageGeometry {

using Polygon = QList<QPointF>;

// Positive for clockwise on screen.
double signedAreaTopLeft(const Polygon& points);
Polygon ensureClockwiseTopLeft(const Polygon& points);
// Drops repeated points and points the outline runs straight through; keeps spikes.
Polygon stripCollinear(const Polygon& points, double eps);
// Insets by half the spacing with mitred corners; sides on the rectangle's border stay.
Polygon insetPolygon(const Polygon& points, const QRectF& rect, double spacing);
QPainterPath roundedPolygonPath(const Polygon& points, double cornerRadius,
                                std::optional<double> flipHeight = std::nullopt);
QPainterPath overlayShapePath(CollageOverlayShape shape, const QRectF& rectTopLeft, double cornerRadius, double expand,
                              std::optional<double> flipHeight = std::nullopt);

// The straight line to the first tangent point, then the arc of that radius tangent to the lines
// current → corner and corner → next.
void addTangentArc(QPainterPath& path, const QPointF& corner, const QPointF& next, double radius);

}  // namespace CollageGeometry

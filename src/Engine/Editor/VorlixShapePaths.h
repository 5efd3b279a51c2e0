#pragma once

#include "Models/Editor/AnnotationStyles.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

// The outlines of three annotation kinds: the text box with a pointer (speech bubble), the counter
// badge with a teardrop tail and the arrow whose body tapers along its curve. Points are canvas
// pixels, y down; every path fills with non-zero winding. The formulas hold in either y direction,
// since each outline is symmetric about its own axis.
namespace VorlixShapePaths {

// A rounded box; a tip farther than 3 px outside it adds a straight-sided tail on the nearest edge.
QPainterPath speechBubblePath(const QRectF& box, double cornerRadius, std::optional<QPointF> tip);

// A circle, with a teardrop tail when the tip lies beyond 1.12·radius; a rounded square gets the
// speech-bubble tail.
QPainterPath counterTeardropPath(QPointF center, double radius, CounterShape shape, std::optional<QPointF> tip);

// The filled arrow along the quadratic start → end with the given control point; none when the
// chord or the curve is 2 px or shorter.
std::optional<QPainterPath> taperedArrowPath(QPointF start, QPointF control, QPointF end, ArrowHeadStyle arrowHead,
                                             double strokeWidth);

// A rectangle with corners of the given radius (square corners at 0).
QPainterPath roundedRectPath(const QRectF& rect, double radius);

// Appends the arc around `center` from angle `from` to angle `to` (radians, points at
// center + radius·(cos a, sin a)), drawing a line to its start first.
void appendArc(QPainterPath& path, QPointF center, double radius, double from, double to);

}  // namespace VorlixShapePaths

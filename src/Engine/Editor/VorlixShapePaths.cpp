/*
 * Builds filled outlines point by point as QPainterPath values and keeps no state between calls.
 * The bubble walks once round its box and interrupts the edge facing the tip to run out to it and
 * back. A rounded-square badge is handed to the bubble code, while a round one joins two curves to
 * a long arc. The arrow samples its curve into points, directions and running lengths, places the
 * body's sides at even distances along it, then strings sides and heads into one closed contour.
 */
#include "Engine/Editor/VorlixShapePaths.h"

#include "Models/RectMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace VorlixShapePaths {
namespace {

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// The floor on the length avoids a division by zero: a zero vector stays zero instead of becoming
// NaN.
QPointF normalised(QPointF v) { return v / std::max(length(v), 0.0001); }

// A quarter turn, clockwise on screen since y points down: (1, 0) becomes (0, 1).
QPointF perpendicular(QPointF v) { return {-v.y(), v.x()}; }

enum class Edge { minY, maxY, minX, maxX };

// Compares the tip's offsets from the centre as fractions of half the box, so a wide box isn't
// biased towards its short sides. For a 200 × 50 box and a tip 80 right of and 40 below the
// centre, nx is 0.8 and ny 1.6, which picks the bottom edge.
Edge tailEdge(const QRectF& box, QPointF tip) {
    const double w = box.width();
    const double h = box.height();
    const QPointF mid = box.center();
    const double nx = std::abs(tip.x() - mid.x()) / std::max(w / 2, 1.0);
    const double ny = std::abs(tip.y() - mid.y()) / (h / 2);
    // Under 2 px of height ny may be a division by zero, so the raw vertical distance is compared
    // instead. Ties go to the top or bottom edge.
    const bool horizontal = h / 2 >= 1 ? nx <= ny : !(std::abs(tip.y() - mid.y()) < nx);
    if (horizontal) return tip.y() < mid.y() ? Edge::minY : Edge::maxY;
    return tip.x() < mid.x() ? Edge::minX : Edge::maxX;
}

}  // namespace

QPainterPath roundedRectPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Negative and NaN radii fail this test too and give square corners.
    if (radius > 0) {
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

void appendArc(QPainterPath& path, QPointF center, double radius, double from, double to) {
    // Qt counts angles anticlockwise on screen (y down), the opposite of our angles.
    constexpr double degrees = 180 / std::numbers::pi;
    // From π/2 to 0, for example, becomes a start of -90° and a sweep of +90°: from the lowest
    // point to the rightmost one.
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), -from * degrees,
               -(to - from) * degrees);
}

QPainterPath speechBubblePath(const QRectF& box, double cornerRadius, std::optional<QPointF> tip) {
    const double w = box.width();
    const double h = box.height();
    // Half the shorter side is the most a corner can take before neighbouring arcs overlap: a 100
    // × 30 box asked for 20 gets 15.
    const double rho = std::min(std::max(cornerRadius, 0.0), std::min(w, h) / 2);
    if (!tip || RectMath::contains(RectMath::outset(box, 3), *tip)) return roundedRectPath(box, rho);

    const Edge edge = tailEdge(box, *tip);
    const double shortSide = std::min(w, h);
    // Half the tail's base: 24% of the short side, held between 6 and 16 px. Sides of 20, 40 and
    // 100 give 6, 9.6 and 16.
    const double limit = shortSide * 0.24 < 6 ? 6 : std::min(shortSide * 0.24, 16.0);
    const bool horizontal = edge == Edge::minY || edge == Edge::maxY;
    const double a0 = horizontal ? box.left() + rho : box.top() + rho;
    const double a1 = horizontal ? box.right() - rho : box.bottom() - rho;
    const double run = a1 - a0;
    // The base takes at most 84% of the straight part between the corners. Fully rounded ends
    // leave no straight part, so a fixed 0.84 keeps the tail from collapsing to a line.
    const double hw = run >= 2 ? std::min(0.42 * run, limit) : std::min(limit, 0.84);
    const double along = horizontal ? tip->x() : tip->y();
    // The base follows the tip but stops short of the corners. On a very short run the lower bound
    // exceeds the upper one, which std::clamp doesn't allow; here the upper one simply wins.
    const double c = std::min(std::max(along, a0 + hw), a1 - hw);

    const double minX = box.left(), maxX = box.right(), minY = box.top(), maxY = box.bottom();
    constexpr double pi = std::numbers::pi;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(minX + rho, maxY);
    // The walk goes along the bottom to the right, up, back along the top and down. Each call
    // below must name the base points in that direction, or the outline would double back across
    // its own tail.
    const auto tail = [&](Edge on, QPointF first, QPointF last) {
        if (edge != on) return;
        path.lineTo(first);
        path.lineTo(*tip);
        path.lineTo(last);
    };
    tail(Edge::maxY, {c - hw, maxY}, {c + hw, maxY});
    path.lineTo(maxX - rho, maxY);
    appendArc(path, {maxX - rho, maxY - rho}, rho, pi / 2, 0);
    tail(Edge::maxX, {maxX, c + hw}, {maxX, c - hw});
    path.lineTo(maxX, minY + rho);
    appendArc(path, {maxX - rho, minY + rho}, rho, 0, -pi / 2);
    tail(Edge::minY, {c + hw, minY}, {c - hw, minY});
    path.lineTo(minX + rho, minY);
    appendArc(path, {minX + rho, minY + rho}, rho, -pi / 2, -pi);
    tail(Edge::minX, {minX, c - hw}, {minX, c + hw});
    path.lineTo(minX, maxY - rho);
    appendArc(path, {minX + rho, maxY - rho}, rho, pi, pi / 2);
    path.closeSubpath();
    return path;
}

QPainterPath counterTeardropPath(QPointF center, double radius, CounterShape shape, std::optional<QPointF> tip) {
    const double r = radius;
    if (shape == CounterShape::roundedSquare) {
        return speechBubblePath(QRectF(center.x() - r, center.y() - r, 2 * r, 2 * r), 0.42 * r, tip);
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double distance = tip ? length(*tip - center) : 0;
    // Written as a negation so that a NaN distance also ends in the plain circle.
    if (!tip || !(distance > 1.12 * r)) {
        path.addEllipse(center, r, r);
        return path;
    }
    const double theta = std::atan2(tip->y() - center.y(), tip->x() - center.x());
    // acos(r / distance) is where a straight line from the tip would touch the circle. The cap
    // keeps the tail slender for far tips: at 1.15·r the angle is about 29.6° and stays, at 2·r it
    // would be 60° and becomes 34°.
    const double alpha = std::min(std::acos(std::min(r / distance, 0.98)), 0.5934119456780721);  // 34°
    const double a1 = theta + alpha;
    const double a2 = theta - alpha;
    const QPointF p1 = center + r * QPointF(std::cos(a1), std::sin(a1));
    const QPointF p2 = center + r * QPointF(std::cos(a2), std::sin(a2));
    // The control points lie on the circle's tangents at p1 and p2, on the tip's side, so the tail
    // flows into the arc without a kink.
    const double bulge = std::min(0.65 * r, 0.22 * distance);
    path.moveTo(*tip);
    path.quadTo(p1 + bulge * QPointF(std::sin(a1), -std::cos(a1)), p1);
    // The long way round, from a1 on to a2.
    appendArc(path, center, r, a1, a2 + 2 * std::numbers::pi);
    path.quadTo(p2 + bulge * QPointF(-std::sin(a2), std::cos(a2)), *tip);
    path.closeSubpath();
    return path;
}

std::optional<QPainterPath> taperedArrowPath(QPointF start, QPointF control, QPointF end, ArrowHeadStyle arrowHead,
                                             double strokeWidth) {
    const double chord = length(end - start);
    if (!(chord > 2)) return std::nullopt;
    const double w = strokeWidth;
    // At most 45% of the chord, so two heads fit on a short arrow. A width of 4 gives 18 px on a
    // chord of 100 but 9 px on one of 20.
    const double headLength = std::min(0.45 * chord, std::max(4.5 * w, 16.0));
    const double headHalfWidth = 0.46 * headLength;
    const double tailHalf = std::max(0.24 * w, 1.0);
    const double fullHalf = std::max(0.82 * w, 2.8);

    constexpr int segments = 28;
    std::array<QPointF, segments + 1> points;
    std::array<QPointF, segments + 1> tangents;
    std::array<double, segments + 1> lengths{};
    // Equal steps of t are not equal distances on a bent curve, so the running lengths are kept to
    // find points by distance later.
    for (int i = 0; i <= segments; ++i) {
        const double t = double(i) / segments;
        const double u = 1 - t;
        points[size_t(i)] = u * u * start + 2 * t * u * control + t * t * end;
        tangents[size_t(i)] = normalised(2 * u * (control - start) + 2 * t * (end - control));
        if (i > 0) lengths[size_t(i)] = lengths[size_t(i - 1)] + length(points[size_t(i)] - points[size_t(i - 1)]);
    }
    const double total = lengths.back();
    if (!(total > 2)) return std::nullopt;

    // The body runs on past the barbs into the head, so no gap opens between them. On a straight
    // 100 px arrow with an 18 px head the barbs sit at 82 and the body ends at about 86.
    const double headCut = std::min(0.78 * headLength, 0.45 * total);
    const bool doubleHead = arrowHead == ArrowHeadStyle::doubleHeaded;
    const double bodyStart = doubleHead ? headCut : 0;
    const double endCut = arrowHead == ArrowHeadStyle::none ? 0 : headCut;
    const double bodyEnd = std::max(total - endCut, bodyStart + 1);

    constexpr int bodySamples = 22;
    std::array<QPointF, bodySamples + 1> left;
    std::array<QPointF, bodySamples + 1> right;
    for (int j = 0; j <= bodySamples; ++j) {
        const double u = double(j) / bodySamples;
        const double s = std::clamp(bodyStart + (bodyEnd - bodyStart) * u, 0.0, total);
        QPointF point = points.back();
        QPointF tangent = tangents.back();
        // Finds the first segment reaching s and interpolates in it: between lengths 10 and 14, s
        // = 11 gives f = 0.25.
        for (int k = 0; k < segments; ++k) {
            if (s <= lengths[size_t(k + 1)]) {
                const double f =
                    (s - lengths[size_t(k)]) / std::max(lengths[size_t(k + 1)] - lengths[size_t(k)], 0.0001);
                point = points[size_t(k)] + (points[size_t(k + 1)] - points[size_t(k)]) * f;
                tangent = normalised(tangents[size_t(k)] + (tangents[size_t(k + 1)] - tangents[size_t(k)]) * f);
                break;
            }
        }
        double half = 0;
        // With a width of 4, a single arrow grows from 1 to 3.28 px either side, a double one
        // narrows from 3.28 at its ends to about 1.8 in the middle, and a headless one keeps 2
        // throughout.
        switch (arrowHead) {
        case ArrowHeadStyle::single: half = tailHalf + (fullHalf - tailHalf) * std::pow(u, 0.85); break;
        case ArrowHeadStyle::doubleHeaded:
            half = std::max(fullHalf * (2 * std::abs(u - 0.5) * 0.45 + 0.55), 1.4 * tailHalf);
            break;
        case ArrowHeadStyle::none: half = std::max(0.5 * w, 1.5); break;
        }
        const QPointF normal = perpendicular(tangent);
        left[size_t(j)] = point + normal * half;
        right[size_t(j)] = point - normal * half;
    }

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(left[0]);
    for (int j = 1; j <= bodySamples; ++j) path.lineTo(left[size_t(j)]);
    if (arrowHead != ArrowHeadStyle::none) {
        const QPointF te = tangents.back();
        const QPointF base = end - headLength * te;
        path.lineTo(base + headHalfWidth * perpendicular(te));
        path.lineTo(end);
        path.lineTo(base - headHalfWidth * perpendicular(te));
    }
    for (int j = bodySamples; j >= 0; --j) path.lineTo(right[size_t(j)]);
    const QPointF ts = tangents.front();
    // The outline arrives here along the right side, so the barbs come in the opposite order to
    // those of the end head.
    if (doubleHead) {
        const QPointF base = start + headLength * ts;
        path.lineTo(base - headHalfWidth * perpendicular(ts));
        path.lineTo(start);
        path.lineTo(base + headHalfWidth * perpendicular(ts));
    } else {
        // Without a head at the start, a shallow curve rounds the tail, bulging half of tailHalf
        // behind the start point.
        path.quadTo(start - tailHalf * ts, left[0]);
    }
    path.closeSubpath();
    return path;
}

}  // namespace VorlixShapePaths

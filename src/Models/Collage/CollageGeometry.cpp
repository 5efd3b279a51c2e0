/*
 * Builds the outlines of collage cells: polygons pulled in from their neighbours to leave a gap,
 * polygons with rounded corners, and the overlay shapes. For a polygon cell, insetPolygon first
 * puts the points in clockwise order and removes needless ones, since the inset relies on that
 * direction to know which side is inside; roundedPolygonPath then turns the result into a path.
 * Diamonds and hexagons go through the same rounding, while circles, rounded squares and hearts
 * are drawn directly. All functions are stateless, apart from addTangentArc, which extends the
 * path it is given.
 */
#include "Models/Collage/CollageGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CollageGeometry {
namespace {

double length(const QPointF& v) { return std::hypot(v.x(), v.y()); }

// One side of the polygon after shifting: a point on it and its unit direction.
struct OffsetLine {
    QPointF p;
    QPointF d;
};

// Shifts the sides inward and intersects neighbouring ones to get the new corners. Expects
// clockwise points; returns nullopt when a side is too short to have a direction.
std::optional<Polygon> computeMiterInset(const Polygon& points, const QRectF& rect, double halfGap) {
    const qsizetype n = points.size();
    if (n == 0) return Polygon{};
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1; };
    QList<OffsetLine> lines;
    lines.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[(i + 1) % n];
        const QPointF d = b - a;
        const double len = length(d);
        if (!(len > 0.0001)) return std::nullopt;
        // A side counts as lying on the border when both its ends are within 1 unit of the same
        // edge of the rectangle. Such a side is not shifted, so cells stay flush with the outside.
        const bool onBorder = (near(a.x(), rect.left()) && near(b.x(), rect.left())) ||
                              (near(a.x(), rect.right()) && near(b.x(), rect.right())) ||
                              (near(a.y(), rect.top()) && near(b.y(), rect.top())) ||
                              (near(a.y(), rect.bottom()) && near(b.y(), rect.bottom()));
        const double offset = onBorder ? 0 : halfGap;
        const QPointF u = d / len;
        // (-u.y, u.x) points inside for clockwise points with y down: a top side running right,
        // (1, 0), moves by (0, 1), which is down.
        lines.append({a + offset * QPointF(-u.y(), u.x()), u});
    }
    Polygon result;
    result.reserve(n);
    for (qsizetype j = 0; j < n; ++j) {
        // Corner j is where side j - 1 ends and side j starts, so result keeps the order and count
        // of the input.
        const OffsetLine& l1 = lines[(j - 1 + n) % n];
        const OffsetLine& l2 = lines[j];
        const double denom = l1.d.x() * l2.d.y() - l1.d.y() * l2.d.x();
        QPointF corner;
        // Nearly parallel sides have no usable intersection, so the shifted start of the second
        // side serves as the corner.
        if (std::abs(denom) < 0.0001) {
            corner = l2.p;
        } else {
            const double s = ((l2.p.x() - l1.p.x()) * l2.d.y() - (l2.p.y() - l1.p.y()) * l2.d.x()) / denom;
            corner = l1.p + s * l1.d;
        }
        const QPointF v = corner - points[j];
        const double dist = length(v);
        // Limits how far a sharp corner can travel: with halfGap 4 it moves at most 18. If both
        // sides are shifted, this takes effect at angles below about 26 degrees.
        if (dist > 4.5 * halfGap && dist > 0.001) corner = points[j] + v * (4.5 * halfGap / dist);
        result.append(corner);
    }
    return result;
}

QPointF flipped(const QPointF& p, std::optional<double> flipHeight) {
    return flipHeight ? QPointF(p.x(), *flipHeight - p.y()) : p;
}

QRectF flipped(const QRectF& r, std::optional<double> flipHeight) {
    // The old bottom edge becomes the new top: with flipHeight 100, a rectangle from 10 to 30
    // starts at 70.
    return flipHeight ? QRectF(r.x(), *flipHeight - r.bottom(), r.width(), r.height()) : r;
}

QPainterPath heartPath(const QRectF& r, std::optional<double> flipHeight) {
    const auto at = [&](double fx, double fy) {
        return flipped(QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()), flipHeight);
    };
    // Each curve: end, first control, second control.
    static constexpr double curves[6][6] = {
        {0.04, 0.35, 0.24, 0.74, 0.04, 0.56}, {0.28, 0.08, 0.04, 0.17, 0.15, 0.08}, {0.5, 0.24, 0.39, 0.08, 0.46, 0.15},
        {0.72, 0.08, 0.54, 0.15, 0.61, 0.08}, {0.96, 0.35, 0.85, 0.08, 0.96, 0.17}, {0.5, 0.94, 0.96, 0.56, 0.76, 0.74},
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Starts at the lower tip; the curves run on from one another and the last one ends here
    // again.
    path.moveTo(at(0.5, 0.94));
    for (const auto& c : curves) path.cubicTo(at(c[2], c[3]), at(c[4], c[5]), at(c[0], c[1]));
    path.closeSubpath();
    return path;
}

}  // namespace

// Shoelace sum: (0, 0), (10, 0), (10, 10) gives 50, and the reverse order gives -50. Fewer than
// three points have no area.
double signedAreaTopLeft(const Polygon& points) {
    const qsizetype n = points.size();
    if (n < 3) return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

Polygon ensureClockwiseTopLeft(const Polygon& points) {
    if (points.size() < 3 || signedAreaTopLeft(points) >= 0) return points;
    return Polygon(points.rbegin(), points.rend());
}

Polygon stripCollinear(const Polygon& points, double eps) {
    const qsizetype n = points.size();
    if (n <= 2) return points;
    Polygon kept;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = points[i] - points[(i - 1 + n) % n];
        const QPointF b = points[(i + 1) % n] - points[i];
        const double l1 = length(a);
        const double l2 = length(b);
        if (l1 < 0.000001 || l2 < 0.000001) continue;
        const double dot = (a.x() * b.x() + a.y() * b.y()) / (l1 * l2);
        const double cross = std::abs(a.x() * b.y() - a.y() * b.x()) / (l1 * l2);
        // cross is the sine of the turn, so an eps of 0.003 is about 0.17 degrees. Requiring dot >
        // 0 keeps a point where the outline doubles back, which has a small cross too.
        if (dot > 0 && cross < eps) continue;
        kept.append(points[i]);
    }
    return kept.size() >= 3 ? kept : points;
}

Polygon insetPolygon(const Polygon& points, const QRectF& rect, double spacing) {
    const Polygon cw = ensureClockwiseTopLeft(points);
    const Polygon clean = stripCollinear(cw, 0.003);
    if (clean.size() < 3) return cw;
    if (!(spacing > 0.25)) return clean;
    // Retries with a smaller gap when the cell is too small: spacing 20 tries 10, 6 and then 3. An
    // area above 16 also proves that the inset has not turned inside out, as the sign would then
    // be negative. If no attempt passes, the cell keeps its full outline.
    for (const double factor : {1.0, 0.6, 0.3}) {
        const double halfGap = spacing * factor * 0.5;
        if (halfGap <= 0.1) return clean;
        const std::optional<Polygon> inset = computeMiterInset(clean, rect, halfGap);
        if (inset && inset->size() >= 3 && signedAreaTopLeft(*inset) > 16) return *inset;
    }
    return clean;
}

void addTangentArc(QPainterPath& path, const QPointF& corner, const QPointF& next, double radius) {
    const QPointF current = path.currentPosition();
    const QPointF v1 = current - corner;
    const QPointF v2 = next - corner;
    const double l1 = length(v1);
    const double l2 = length(v2);
    const double cross = v1.x() * v2.y() - v1.y() * v2.x();
    // With no angle between the two lines, or no radius, there is no tangent circle; a plain line
    // to the corner keeps the outline connected. This also guards the divisions below.
    if (l1 < 1e-9 || l2 < 1e-9 || std::abs(cross) < 1e-12 * l1 * l2 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = v1 / l1;
    const QPointF u2 = v2 / l2;
    const double cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    // For a right angle and radius 5, the tangent points lie 5 from the corner and the centre
    // about 7.07 along the bisector.
    const double tangentDistance = radius / std::tan(theta / 2);
    const QPointF t1 = corner + u1 * tangentDistance;
    const QPointF t2 = corner + u2 * tangentDistance;
    const QPointF bisector = (u1 + u2) / length(u1 + u2);
    const QPointF center = corner + bisector * (radius / std::sin(theta / 2));
    path.lineTo(t1);
    // Qt measures arc angles counter-clockwise with y pointing up.
    const auto angleOf = [&](const QPointF& p) {
        return std::atan2(-(p.y() - center.y()), p.x() - center.x()) * 180 / std::numbers::pi;
    };
    const double start = angleOf(t1);
    // Brought into the range above -180 up to 180 so the arc takes the short way round: from 170
    // to -170 the raw -340 becomes 20. This makes it work for either point order, including
    // flipped outlines.
    double sweep = angleOf(t2) - start;
    while (sweep > 180) sweep -= 360;
    while (sweep <= -180) sweep += 360;
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), start, sweep);
}

QPainterPath roundedPolygonPath(const Polygon& input, double cornerRadius, std::optional<double> flipHeight) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const qsizetype n = input.size();
    if (n < 3) return path;
    Polygon points;
    points.reserve(n);
    for (const QPointF& p : input) points.append(flipped(p, flipHeight));
    const double r = std::max(cornerRadius, 0.0);
    if (r < 0.5) {
        path.moveTo(points[0]);
        for (qsizetype i = 1; i < n; ++i) path.lineTo(points[i]);
        path.closeSubpath();
        return path;
    }
    // Starting in the middle of the closing side gives the first corner a straight piece to arrive
    // on, as addTangentArc measures from the path's current position.
    path.moveTo((points[n - 1] + points[0]) / 2);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& prev = points[(i - 1 + n) % n];
        const QPointF& point = points[i];
        const QPointF& next = points[(i + 1) % n];
        // The cap depends on the shorter adjoining side: with a side of 10 and radius 8 it gives
        // 4.2, so two right-angled corners use 8.4 of that side and do not overlap.
        const double rr = std::min(0.42 * std::min(length(point - prev), length(next - point)), r);
        if (rr >= 0.5) {
            addTangentArc(path, point, next, rr);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath overlayShapePath(CollageOverlayShape shape, const QRectF& rectTopLeft, double cornerRadius, double expand,
                              std::optional<double> flipHeight) {
    const QRectF r = rectTopLeft.adjusted(-expand, -expand, expand, expand);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (shape) {
    case CollageOverlayShape::circle: path.addEllipse(flipped(r, flipHeight)); return path;
    case CollageOverlayShape::roundedSquare: {
        // The 45% cap is applied last and beats the floor of 6: a square of side 10 gets 4.5.
        const double radius =
            std::min(0.45 * std::min(r.width(), r.height()), std::max(cornerRadius + 0.5 * expand, 6.0));
        path.addRoundedRect(flipped(r, flipHeight), radius, radius);
        return path;
    }
    case CollageOverlayShape::diamond: {
        const Polygon points{{r.center().x(), r.top()},
                             {r.right(), r.center().y()},
                             {r.center().x(), r.bottom()},
                             {r.left(), r.center().y()}};
        return roundedPolygonPath(points, std::max(0.8 * cornerRadius + 0.35 * expand, 4.0), flipHeight);
    }
    case CollageOverlayShape::hexagon: {
        Polygon points;
        for (int k = 0; k < 6; ++k) {
            // Subtracting a quarter turn puts the first vertex at the top; the shape fills the
            // full height but about 87% of the width.
            const double angle = k * std::numbers::pi / 3 - std::numbers::pi / 2;
            points.append({r.center().x() + 0.5 * r.width() * std::cos(angle),
                           r.center().y() + 0.5 * r.height() * std::sin(angle)});
        }
        return roundedPolygonPath(points, std::max(0.7 * cornerRadius + 0.3 * expand, 4.0), flipHeight);
    }
    case CollageOverlayShape::heart: return heartPath(r, flipHeight);
    }
    return path;
}

}  // namespace CollageGeometry

/*
 * Works out what can be dragged in a layout and carries out the drags. Handles are placed in the
 * coordinates of a given rectangle, while moves take deltas as fractions of it. A vertex or edge
 * move works on a copy, shifts the affected vertices within their constraints and returns the copy
 * if every polygon still passes the validity test, otherwise the receiver. Overlay resizing skips
 * that test and limits the radius instead. Group numbers on vertices decide which others follow a
 * moved edge.
 */
#include "Models/Collage/CollageGeometry.h"
#include "Models/Collage/CollageLayoutGraph.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr double orientationTolerance = 0.005;

// Keeps a moved coordinate at least 0.08 from the border: 0.90 plus 0.05 stops at 0.92. The
// coordinate a constraint locks is left alone, so a border point stays on its border.
CollageVertex applyDelta(CollageVertex vertex, double dx, double dy) {
    const auto limited = [](double value) { return std::clamp(value, 0.08, 0.92); };
    switch (vertex.constraint) {
    case CollageVertexConstraint::fixed: break;
    case CollageVertexConstraint::slideX: vertex.x = limited(vertex.x + dx); break;
    case CollageVertexConstraint::slideY: vertex.y = limited(vertex.y + dy); break;
    case CollageVertexConstraint::free:
        vertex.x = limited(vertex.x + dx);
        vertex.y = limited(vertex.y + dy);
        break;
    }
    return vertex;
}

// Two vertices without a group do not count as sharing one.
std::optional<int> sharedGroup(const std::optional<int>& a, const std::optional<int>& b) {
    return a && b && *a == *b ? a : std::nullopt;
}

QPointF placed(const CollageVertex& v, const QRectF& rect) {
    return {rect.left() + v.x * rect.width(), rect.top() + v.y * rect.height()};
}

}  // namespace

QList<CollageDraggableEdge> CollageLayoutGraph::draggableEdges(const QRectF& rect) const {
    QSet<QString> seen;
    QList<CollageDraggableEdge> edges;
    for (const CollagePolygonRegion& polygon : polygons) {
        const qsizetype n = polygon.vertexIDs.size();
        if (n < 3) continue;
        for (qsizetype i = 0; i < n; ++i) {
            const int first = polygon.vertexIDs[i];
            const int second = polygon.vertexIDs[(i + 1) % n];
            const int lo = std::min(first, second);
            const int hi = std::max(first, second);
            // Neighbouring cells walk a common side in opposite directions; the sorted ids give
            // both the same key, such as 3_7.
            const QString id = QString::number(lo) + u'_' + QString::number(hi);
            // Marked before the tests, so a refused edge is not examined again from its neighbour.
            if (seen.contains(id)) continue;
            seen.insert(id);
            const auto a = vertex(lo);
            const auto b = vertex(hi);
            if (!a || !b) continue;
            // With both ends on the same outer border, the side is no divider.
            if ((a->x <= 0.002 && b->x <= 0.002) || (a->x >= 0.998 && b->x >= 0.998) ||
                (a->y <= 0.002 && b->y <= 0.002) || (a->y >= 0.998 && b->y >= 0.998)) {
                continue;
            }
            if (a->constraint == CollageVertexConstraint::fixed && b->constraint == CollageVertexConstraint::fixed)
                continue;
            const QPointF pA = placed(*a, rect);
            const QPointF pB = placed(*b, rect);
            // Measured in units of rect, so an edge listed at a large size can drop out at a small
            // one.
            if (!(std::hypot(pA.x() - pB.x(), pA.y() - pB.y()) > 4)) continue;
            const CollageEdgeOrientation orientation =
                std::abs(a->x - b->x) < orientationTolerance   ? CollageEdgeOrientation::vertical
                : std::abs(a->y - b->y) < orientationTolerance ? CollageEdgeOrientation::horizontal
                                                               : CollageEdgeOrientation::diagonal;
            edges.append({id, lo, hi, pA, pB, orientation, sharedGroup(a->colGroup, b->colGroup),
                          sharedGroup(a->rowGroup, b->rowGroup)});
        }
    }
    return edges;
}

QList<CollageLayoutGraph::PlacedVertex> CollageLayoutGraph::draggableVertices(const QRectF& rect) const {
    QList<PlacedVertex> result;
    for (const CollageVertex& v : vertices) {
        if (v.constraint == CollageVertexConstraint::free) result.append({v, placed(v, rect)});
    }
    return result;
}

CollageLayoutGraph CollageLayoutGraph::movingEdge(int vA, int vB, QSizeF deltaNormalized, bool detachGroup) const {
    const auto a = vertex(vA);
    const auto b = vertex(vB);
    if (!a || !b) return *this;
    QSet<int> moving{vA, vB};
    const bool vertical = std::abs(a->x - b->x) < orientationTolerance;
    const bool horizontal = std::abs(a->y - b->y) < orientationTolerance;
    if (!detachGroup) {
        // Adds every vertex of the group both ends share, including those on separate dividers
        // along the same line.
        const auto join = [&](const std::optional<int> CollageVertex::*group) {
            const std::optional<int> shared = sharedGroup((*a).*group, (*b).*group);
            if (!shared) return false;
            for (const CollageVertex& v : vertices) {
                if (v.*group == shared) moving.insert(v.id);
            }
            return true;
        };
        // Vertical is tried first, which settles an edge so short that it counts as both.
        if (!(vertical && join(&CollageVertex::colGroup)) && horizontal) join(&CollageVertex::rowGroup);
    }
    // Axis-aligned edges move only across themselves; diagonal ones take both components.
    const double dx = vertical || !horizontal ? deltaNormalized.width() : 0;
    const double dy = !vertical ? deltaNormalized.height() : 0;
    CollageLayoutGraph moved = *this;
    for (CollageVertex& v : moved.vertices) {
        if (!moving.contains(v.id)) continue;
        v = applyDelta(v, dx, dy);
        // When detaching, the moving set holds just the two ends. Dropping their group stops later
        // drags of the old line from pulling them along.
        if (detachGroup && vertical) v.colGroup.reset();
        if (detachGroup && horizontal && !vertical) v.rowGroup.reset();
    }
    return moved.isGeometricallyValid() ? moved : *this;
}

CollageLayoutGraph CollageLayoutGraph::movingVertex(int id, QSizeF deltaNormalized) const {
    CollageLayoutGraph moved = *this;
    const auto it =
        std::find_if(moved.vertices.begin(), moved.vertices.end(), [id](const CollageVertex& v) { return v.id == id; });
    if (it == moved.vertices.end()) return *this;
    *it = applyDelta(*it, deltaNormalized.width(), deltaNormalized.height());
    // A junction moved by hand leaves its divider lines for good.
    it->colGroup.reset();
    it->rowGroup.reset();
    return moved.isGeometricallyValid() ? moved : *this;
}

CollageLayoutGraph CollageLayoutGraph::resizingOverlay(int cellIndex, double toRadius) const {
    CollageLayoutGraph resized = *this;
    const auto it = std::find_if(resized.overlays.begin(), resized.overlays.end(),
                                 [cellIndex](const CollageOverlayRegion& o) { return o.cellIndex == cellIndex; });
    if (it == resized.overlays.end()) return *this;
    const double cx = it->center.x();
    const double cy = it->center.y();
    // A centre at (0.73, 0.73) leaves 0.27 to the nearest side, so the limit is 0.24; requests of
    // 0.5 and 0.05 become 0.24 and 0.11. The limit is at least 0.14, above the minimum radius of
    // 0.11, so the two bounds never cross.
    const double limit = std::clamp(std::min({cx, 1 - cx, cy, 1 - cy}) - 0.03, 0.14, 0.44);
    it->radius = std::min(std::max(toRadius, 0.11), limit);
    return resized;
}

bool CollageLayoutGraph::isGeometricallyValid() const {
    for (const CollagePolygonRegion& polygon : polygons) {
        const QList<QPointF> points = polygonPoints(polygon, QRectF(0, 0, 1, 1));
        if (points.size() < 3) return false;
        const double area = CollageGeometry::signedAreaTopLeft(points);
        // Also catches a polygon turned inside out, whose signed area is negative.
        if (area < 0.012) return false;
        // Junctions on a straight side are dropped first, so the length test measures from corner
        // to corner.
        const QList<QPointF> reduced = CollageGeometry::stripCollinear(points, 0.0001);
        if (reduced.size() < 3) return false;
        double perimeter = 0;
        for (qsizetype i = 0; i < reduced.size(); ++i) {
            const QPointF d = reduced[(i + 1) % reduced.size()] - reduced[i];
            const double len = std::hypot(d.x(), d.y());
            if (len < 0.05) return false;
            perimeter += len;
        }
        // Refuses slivers that pass the tests above: an isosceles triangle with base 1 and height
        // 0.04 has area 0.02 and perimeter about 2.003, which gives 0.02.
        if (!(perimeter > 0) || 2 * area / perimeter < 0.025) return false;
    }
    return true;
}

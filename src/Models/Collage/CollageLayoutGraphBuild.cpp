/*
 * Turns separate cell outlines into a graph whose cells share vertices. Corners of all cells are
 * merged into one point list, each side then takes in the points that lie on it, and every point
 * gets a constraint from its place on or off the border. Vertices lined up on vertical or
 * horizontal dividers are tied into numbered groups, which later let a whole divider move
 * together. Vertex ids equal list positions throughout, and several steps index by them.
 */
#include "Models/Collage/CollageGeometry.h"
#include "Models/Collage/CollageLayoutGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double mergeDistance = 0.0015;
constexpr double tolerance = 0.0015;

bool onBorder(double value) { return value <= 0.0015 || value >= 0.9985; }
bool interior(double value) { return !onBorder(value); }

// A point on the border may slide along it but not leave it: (0.5, 0) gets slideX, while (0, 0) is
// fixed.
CollageVertexConstraint constraintAt(const QPointF& p) {
    const bool xBorder = onBorder(p.x());
    const bool yBorder = onBorder(p.y());
    if (xBorder && yBorder) return CollageVertexConstraint::fixed;
    if (xBorder) return CollageVertexConstraint::slideY;
    if (yBorder) return CollageVertexConstraint::slideX;
    return CollageVertexConstraint::free;
}

// The first earlier point within the merge distance, not the nearest: the first occurrence fixes it.
int intern(QList<QPointF>& shared, QPointF point) {
    // Clamping first puts slight overshoots such as 1.0000001 exactly on the border.
    point = {std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0)};
    for (qsizetype i = 0; i < shared.size(); ++i) {
        if (std::hypot(shared[i].x() - point.x(), shared[i].y() - point.y()) <= mergeDistance) return int(i);
    }
    shared.append(point);
    return int(shared.size() - 1);
}

// Splits each side a-b at the shared points lying on it. If the left cell's side runs from (0.55,
// 0) to (0.55, 1) and two right cells meet at (0.55, 0.5), that point has t = 0.5 and goes between
// the two ends.
QList<int> withTJunctions(const QList<int>& ids, const QList<QPointF>& shared) {
    QList<int> result;
    const qsizetype n = ids.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int a = ids[i];
        const int b = ids[(i + 1) % n];
        result.append(a);
        const QPointF pa = shared[a];
        const QPointF d = shared[b] - pa;
        const double lengthSquared = d.x() * d.x() + d.y() * d.y();
        // Corners merged into one id give a side of length zero, which the divisions below cannot
        // take.
        if (!(lengthSquared > 0.000001)) continue;
        const double len = std::sqrt(lengthSquared);
        QList<std::pair<double, int>> candidates;
        for (qsizetype k = 0; k < shared.size(); ++k) {
            if (k == a || k == b) continue;
            const QPointF rel = shared[k] - pa;
            const double distance = std::abs(d.y() * rel.x() - d.x() * rel.y()) / len;
            const double t = (d.x() * rel.x() + d.y() * rel.y()) / lengthSquared;
            // Leaving out 1% at each end skips points that all but coincide with a corner.
            if (distance <= tolerance && t > 0.01 && t < 0.99) candidates.append({t, int(k)});
        }
        // Ordering by t keeps the outline in walking order.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& candidate : candidates) result.append(candidate.second);
    }
    return result;
}

// Clusters compare with their first member only, in creation order.
QList<QList<int>> clusters(const QList<CollageVertex>& vertices, bool byX) {
    // Values 0.300, 0.301 and 0.302 form two clusters, since the third is 0.002 away from the
    // first.
    QList<QList<int>> result;
    for (const CollageVertex& v : vertices) {
        const double value = byX ? v.x : v.y;
        if (!interior(value)) continue;
        auto it = std::find_if(result.begin(), result.end(), [&](const QList<int>& cluster) {
            const CollageVertex& first = vertices[cluster.first()];
            return std::abs((byX ? first.x : first.y) - value) <= tolerance;
        });
        if (it == result.end()) {
            result.append(QList<int>{v.id});
        } else {
            it->append(v.id);
        }
    }
    return result;
}

}  // namespace

CollageLayoutGraph CollageLayoutGraph::build(const QList<QList<QPointF>>& polygons,
                                             const QList<CollageOverlayRegion>& overlays) {
    QList<QPointF> shared;
    QList<QList<int>> idLists;
    for (const QList<QPointF>& polygon : polygons) {
        QList<int> ids;
        for (const QPointF& point : CollageGeometry::ensureClockwiseTopLeft(polygon)) ids.append(intern(shared, point));
        idLists.append(ids);
    }
    // Needs the full point list, as a junction may come from a later cell.
    for (QList<int>& ids : idLists) ids = withTJunctions(ids, shared);

    CollageLayoutGraph graph;
    for (qsizetype i = 0; i < shared.size(); ++i) {
        graph.vertices.append(
            {int(i), shared[i].x(), shared[i].y(), constraintAt(shared[i]), std::nullopt, std::nullopt});
    }

    QList<bool> verticalEnd(shared.size(), false);
    QList<bool> horizontalEnd(shared.size(), false);
    for (const QList<int>& ids : idLists) {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QPointF a = shared[ids[i]];
            const QPointF b = shared[ids[(i + 1) % ids.size()]];
            // Near-equal x makes the side vertical; sides on the outer border are not dividers.
            if (std::abs(a.x() - b.x()) <= tolerance && interior(a.x())) {
                verticalEnd[ids[i]] = verticalEnd[ids[(i + 1) % ids.size()]] = true;
            }
            if (std::abs(a.y() - b.y()) <= tolerance && interior(a.y())) {
                horizontalEnd[ids[i]] = horizontalEnd[ids[(i + 1) % ids.size()]] = true;
            }
        }
    }
    // Dividers need not touch to share a group: in rows of 2, 3 and 2 cells, the x = 0.5 dividers
    // of the first and last row get one number. Fewer than two ends make no group and use up no
    // number.
    const auto assignGroups = [&](bool byX) {
        int counter = 1;
        for (const QList<int>& cluster : clusters(graph.vertices, byX)) {
            QList<int> ends;
            for (const int id : cluster) {
                if ((byX ? verticalEnd : horizontalEnd)[id]) ends.append(id);
            }
            if (ends.size() < 2) continue;
            for (const int id : ends) (byX ? graph.vertices[id].colGroup : graph.vertices[id].rowGroup) = counter;
            ++counter;
        }
    };
    assignGroups(true);
    assignGroups(false);

    for (qsizetype j = 0; j < idLists.size(); ++j) graph.polygons.append({int(j), idLists[j]});
    graph.overlays = overlays;
    return graph;
}

CollageLayoutGraph CollageLayoutGraph::fromRects(const QList<QRectF>& rects,
                                                 const QList<CollageOverlayRegion>& overlays) {
    QList<QList<QPointF>> polygons;
    for (const QRectF& r : rects) {
        polygons.append({{r.left(), r.top()}, {r.right(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}});
    }
    return build(polygons, overlays);
}

/*
 * Looks up the cells and vertices of a collage layout and converts its relative coordinates into
 * those of a given rectangle, so one layout fits any canvas size.
 */
#include "Models/Collage/CollageLayoutGraph.h"

#include <algorithm>

QList<int> CollageLayoutGraph::cellIndices() const {
    QList<int> indices;
    indices.reserve(polygons.size() + overlays.size());
    for (const CollagePolygonRegion& polygon : polygons) indices.append(polygon.cellIndex);
    for (const CollageOverlayRegion& overlay : overlays) indices.append(overlay.cellIndex);
    std::sort(indices.begin(), indices.end());
    // unique removes adjacent duplicates alone, hence the sort before it.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

std::optional<CollageVertex> CollageLayoutGraph::vertex(int id) const {
    // Fast path for ids that equal their list position; otherwise the list is searched.
    if (id >= 0 && id < vertices.size() && vertices[id].id == id) return vertices[id];
    for (const CollageVertex& candidate : vertices) {
        if (candidate.id == id) return candidate;
    }
    return std::nullopt;
}

QList<QPointF> CollageLayoutGraph::polygonPoints(const CollagePolygonRegion& polygon, const QRectF& rect) const {
    QList<QPointF> points;
    points.reserve(polygon.vertexIDs.size());
    for (const int id : polygon.vertexIDs) {
        // An id without a vertex is skipped, so the result can have fewer points than vertexIDs.
        if (const auto v = vertex(id))
            points.append({rect.left() + v->x * rect.width(), rect.top() + v->y * rect.height()});
    }
    return points;
}

QRectF CollageLayoutGraph::overlayRect(const CollageOverlayRegion& overlay, const QRectF& rect) {
    // Scaled by the shorter side to stay square: radius 0.25 in 200 by 100 gives 25, a 50 by 50
    // box.
    const double r = overlay.radius * std::min(rect.width(), rect.height());
    const QPointF c(rect.left() + overlay.center.x() * rect.width(), rect.top() + overlay.center.y() * rect.height());
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

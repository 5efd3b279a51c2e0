/*
 * Resolves a pointer position on the collage canvas to a junction, overlay border, divider or
 * cell, and supplies a cell's outline and bounds. The tests build their shapes through
 * CollageGeometry from the layout and the same CanvasMetrics, so the metrics passed in must match
 * what is on screen. hitTestTarget runs its tests by priority and falls back to hitCellIndex when
 * no handle-like target is found.
 */
#include "Models/Collage/CollageCanvasHitTesting.h"

#include "Models/Collage/CollageGeometry.h"

#include <algorithm>
#include <cmath>

namespace CollageCanvasHitTesting {
namespace {

// Projects p onto the segment and clamps to its ends: for p (3, 4) and a segment from (0, 0) to
// (10, 0), u is 0.3 and the distance 4. A segment of almost no length is treated as the point a,
// which avoids dividing by zero.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    QPointF nearest = a;
    if (lengthSquared > 0.0001) {
        const double u = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / lengthSquared, 0.0, 1.0);
        nearest = a + u * d;
    }
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// A positive expand grows the outline, a negative one shrinks it, and 0 gives the plain shape.
QPainterPath overlayPath(const CollageOverlayRegion& overlay, const CanvasMetrics& metrics, double expand) {
    return CollageGeometry::overlayShapePath(overlay.shape, CollageLayoutGraph::overlayRect(overlay, metrics.inner),
                                             metrics.cornerRadius, expand);
}

QPainterPath polygonPath(const CollageLayoutGraph& layout, const CollagePolygonRegion& polygon,
                         const CanvasMetrics& metrics) {
    return CollageGeometry::roundedPolygonPath(
        CollageGeometry::insetPolygon(layout.polygonPoints(polygon, metrics.inner), metrics.inner, metrics.spacing),
        metrics.cornerRadius);
}

}  // namespace

QRectF innerRect(QSizeF viewSize, double scaledMargin) {
    const double w = viewSize.width();
    const double h = viewSize.height();
    // The margin is capped at 40% of the shorter side, so some content remains: a 100 by 50 view
    // with margin 30 gets 20 and a 60 by 10 rectangle. The floor of 4 matters for tiny views.
    const double m = std::min(std::max(scaledMargin, 0.0), 0.4 * std::min(w, h));
    return {m, m, std::max(w - 2 * m, 4.0), std::max(h - 2 * m, 4.0)};
}

std::optional<HoverTarget> hitTestTarget(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, QPointF p) {
    // Uses the unexpanded outline, so a junction just outside an overlay still wins over the outer
    // part of that overlay's border band.
    const bool insideOverlay =
        std::any_of(layout.overlays.begin(), layout.overlays.end(),
                    [&](const CollageOverlayRegion& o) { return overlayPath(o, metrics, 0).contains(p); });
    if (!insideOverlay) {
        for (const auto& junction : layout.draggableVertices(metrics.inner)) {
            const QPointF d = junction.point - p;
            if (std::hypot(d.x(), d.y()) <= junctionRadius) return VertexTarget{junction.vertex.id};
        }
    }
    // Walks backwards because later overlays lie on top. The border band reaches overlayBand to
    // both sides of the outline; a point beyond it goes on to the overlay below.
    for (auto it = layout.overlays.crbegin(); it != layout.overlays.crend(); ++it) {
        const bool inOuter = overlayPath(*it, metrics, overlayBand).contains(p);
        const bool inInner = overlayPath(*it, metrics, -overlayBand).contains(p);
        if (inOuter && !inInner) return OverlayBorderTarget{it->cellIndex};
        if (inInner) return CellTarget{it->cellIndex};
    }
    // Thin gaps stay easy to grab: spacing 20 gives 13, while spacing 10 would give 6.5 and is
    // raised to 7.5.
    const double tolerance = std::max(0.65 * metrics.spacing, 7.5);
    std::optional<EdgeTarget> nearest;
    double nearestDistance = 0;
    for (const CollageDraggableEdge& edge : layout.draggableEdges(metrics.inner)) {
        const double distance = distanceToSegment(p, edge.pA, edge.pB);
        // The strict comparison keeps the earlier edge when two are equally near.
        if (distance <= tolerance && (!nearest || distance < nearestDistance)) {
            nearest = EdgeTarget{edge.id, edge.vA, edge.vB, edge.orientation};
            nearestDistance = distance;
        }
    }
    if (nearest) return *nearest;
    if (const std::optional<int> cell = hitCellIndex(layout, metrics, p)) return CellTarget{*cell};
    return std::nullopt;
}

std::optional<int> hitCellIndex(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, QPointF p) {
    for (auto it = layout.overlays.crbegin(); it != layout.overlays.crend(); ++it) {
        if (overlayPath(*it, metrics, 0).contains(p)) return it->cellIndex;
    }
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        if (polygonPath(layout, polygon, metrics).contains(p)) return polygon.cellIndex;
    }
    return std::nullopt;
}

// Overlays are searched before polygons; an index found in neither gives an empty path.
QPainterPath cellOutline(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, int cellIndex) {
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        if (overlay.cellIndex == cellIndex) return overlayPath(overlay, metrics, 0);
    }
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        if (polygon.cellIndex == cellIndex) return polygonPath(layout, polygon, metrics);
    }
    return {};
}

QRectF cellBoundingBox(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, int cellIndex) {
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        if (overlay.cellIndex == cellIndex) return CollageLayoutGraph::overlayRect(overlay, metrics.inner);
    }
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        // Measured on the inset, rounded outline, so the gap around the cell is not part of the
        // box.
        if (polygon.cellIndex == cellIndex) return polygonPath(layout, polygon, metrics).boundingRect();
    }
    return {};
}

}  // namespace CollageCanvasHitTesting

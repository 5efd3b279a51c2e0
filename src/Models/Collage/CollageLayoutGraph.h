#pragma once

#include "Models/Collage/CollageDraggableEdge.h"
#include "Models/Collage/CollageOverlayRegion.h"
#include "Models/Collage/CollagePolygonRegion.h"
#include "Models/Collage/CollageVertex.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// An editable collage layout: polygon cells sharing vertices, then overlay cells drawn over them.
// Edits are pure: each returns a new graph, and a refused edit returns the receiver unchanged.
struct CollageLayoutGraph {
    QList<CollageVertex> vertices;
    QList<CollagePolygonRegion> polygons;
    QList<CollageOverlayRegion> overlays;

    friend bool operator==(const CollageLayoutGraph&, const CollageLayoutGraph&) = default;

    // Cell indices of all polygons and overlays, each once, ascending.
    QList<int> cellIndices() const;
    int cellCount() const { return int(cellIndices().size()); }
    std::optional<CollageVertex> vertex(int id) const;

    // Geometry in a rectangle (top-left coordinates).
    QList<QPointF> polygonPoints(const CollagePolygonRegion& polygon, const QRectF& rect) const;
    static QRectF overlayRect(const CollageOverlayRegion& overlay, const QRectF& rect);

    // Construction from cell shapes in normalised coordinates (either winding).
    static CollageLayoutGraph build(const QList<QList<QPointF>>& polygons, const QList<CollageOverlayRegion>& overlays);
    static CollageLayoutGraph fromRects(const QList<QRectF>& rects, const QList<CollageOverlayRegion>& overlays);

    // Editing.
    struct PlacedVertex {
        CollageVertex vertex;
        QPointF point;
    };
    QList<CollageDraggableEdge> draggableEdges(const QRectF& rect) const;
    QList<PlacedVertex> draggableVertices(const QRectF& rect) const;
    CollageLayoutGraph movingEdge(int vA, int vB, QSizeF deltaNormalized, bool detachGroup) const;
    CollageLayoutGraph movingVertex(int id, QSizeF deltaNormalized) const;
    CollageLayoutGraph resizingOverlay(int cellIndex, double toRadius) const;
    bool isGeometricallyValid() const;
};

#pragma once

#include "Models/Collage/CollageLayoutGraph.h"

#include <QPainterPath>

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>

// What lies under the pointer on the collage canvas, in top-left view points.
namespace CollageCanvasHitTesting {

struct VertexTarget {
    int id = 0;
    friend bool operator==(const VertexTarget&, const VertexTarget&) = default;
};
struct EdgeTarget {
    QString id;
    int vA = 0;
    int vB = 0;
    CollageEdgeOrientation orientation = CollageEdgeOrientation::vertical;
    friend bool operator==(const EdgeTarget&, const EdgeTarget&) = default;
};
struct OverlayBorderTarget {
    int cellIndex = 0;
    friend bool operator==(const OverlayBorderTarget&, const OverlayBorderTarget&) = default;
};
struct CellTarget {
    int index = 0;
    friend bool operator==(const CellTarget&, const CellTarget&) = default;
};
using HoverTarget = std::variant<VertexTarget, EdgeTarget, OverlayBorderTarget, CellTarget>;

// The layout as the canvas shows it: content rectangle and the view-scaled style.
struct CanvasMetrics {
    QRectF inner;
    double spacing = 0;
    double cornerRadius = 0;
};

constexpr double junctionRadius = 10.5;
constexpr double overlayBand = 6;

// The content rectangle in a view of that size with the view-scaled margin (the renderer's rule).
QRectF innerRect(QSizeF viewSize, double scaledMargin);

// Junctions first (the first within reach), then overlay outlines and insides from the topmost,
// then the nearest divider, then cells. A junction under an overlay never takes a click inside it.
std::optional<HoverTarget> hitTestTarget(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, QPointF p);
// Overlays from the topmost, then polygons, each as drawn; the gaps hit nothing.
std::optional<int> hitCellIndex(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, QPointF p);
QRectF cellBoundingBox(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, int cellIndex);
QPainterPath cellOutline(const CollageLayoutGraph& layout, const CanvasMetrics& metrics, int cellIndex);

}  // namespace CollageCanvasHitTesting

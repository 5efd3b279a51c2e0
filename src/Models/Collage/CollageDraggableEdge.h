#pragma once

#include <QPointF>
#include <QString>

#include <optional>

enum class CollageEdgeOrientation { vertical, horizontal, diagonal };

// A divider piece the user can drag, with its ends in the view rectangle it was listed for.
struct CollageDraggableEdge {
    QString id;  // "vA_vB"
    int vA = 0;  // the smaller vertex id
    int vB = 0;
    QPointF pA;
    QPointF pB;
    CollageEdgeOrientation orientation = CollageEdgeOrientation::diagonal;
    std::optional<int> colGroup;
    std::optional<int> rowGroup;
    friend bool operator==(const CollageDraggableEdge&, const CollageDraggableEdge&) = default;
};

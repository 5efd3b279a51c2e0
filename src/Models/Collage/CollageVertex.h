#pragma once

#include <QPointF>

#include <optional>

// How a layout vertex may move: canvas corners never, border points along their border.
enum class CollageVertexConstraint { fixed, slideX, slideY, free };

// One shared corner point of a collage layout, in coordinates normalised to the content rectangle.
struct CollageVertex {
    int id = 0;
    double x = 0;
    double y = 0;
    CollageVertexConstraint constraint = CollageVertexConstraint::free;
    // Vertices on one straight divider line share a group and move together.
    std::optional<int> colGroup;
    std::optional<int> rowGroup;

    QPointF point() const { return {x, y}; }
    friend bool operator==(const CollageVertex&, const CollageVertex&) = default;
};

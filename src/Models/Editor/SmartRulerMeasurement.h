#pragma once

#include <QPointF>

// How far the run of similar colour reaches from a seed pixel along its row and its column. Edges
// are pixel-edge coordinates: a span counts the similar pixels, the seed included.
struct SmartRulerMeasurement {
    QPointF origin;  // the seed pixel (column, row)
    double leftEdgeX = 0;
    double rightEdgeX = 0;  // one past the run's last pixel
    double topEdgeY = 0;
    double bottomEdgeY = 0;  // one past the run's last pixel

    // Exact: QPointF's own == is fuzzy.
    friend bool operator==(const SmartRulerMeasurement& a, const SmartRulerMeasurement& b) {
        return a.origin.x() == b.origin.x() && a.origin.y() == b.origin.y() && a.leftEdgeX == b.leftEdgeX &&
               a.rightEdgeX == b.rightEdgeX && a.topEdgeY == b.topEdgeY && a.bottomEdgeY == b.bottomEdgeY;
    }

    QPointF horizontalStart() const { return {leftEdgeX, origin.y()}; }
    QPointF horizontalEnd() const { return {rightEdgeX, origin.y()}; }
    QPointF verticalStart() const { return {origin.x(), topEdgeY}; }
    QPointF verticalEnd() const { return {origin.x(), bottomEdgeY}; }
    double horizontalSpan() const { return rightEdgeX > leftEdgeX ? rightEdgeX - leftEdgeX : 0; }
    double verticalSpan() const { return bottomEdgeY > topEdgeY ? bottomEdgeY - topEdgeY : 0; }
};

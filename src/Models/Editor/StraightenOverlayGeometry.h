#pragma once

#include <QPointF>
#include <QString>

// The straighten overlay's horizon line: when a drag becomes a line, where its label sits and
// what it says. Points are the overlay's own, top-left origin.
namespace StraightenOverlayGeometry {

inline constexpr double dragThreshold = 6;  // points before a press draws a line
inline constexpr int gridDivisions = 10;

// Centred over the line's midpoint, never closer than 18 points to the top edge.
QPointF labelCenter(QPointF start, QPointF end);
// "校直 %+.1f°" looked up and filled with the correction, always signed, in any locale.
QString labelText(double correction);

}  // namespace StraightenOverlayGeometry

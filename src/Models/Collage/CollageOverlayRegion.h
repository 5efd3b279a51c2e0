#pragma once

#include "Models/Collage/CollageOverlayShape.h"

#include <QPointF>

// One overlay cell on top of the polygons. The radius is half the side of its square, as a fraction
// of the content rectangle's shorter side, so a circle stays round on any canvas shape.
struct CollageOverlayRegion {
    int cellIndex = 0;
    CollageOverlayShape shape = CollageOverlayShape::circle;
    QPointF center;
    double radius = 0;
    friend bool operator==(const CollageOverlayRegion&, const CollageOverlayRegion&) = default;
};

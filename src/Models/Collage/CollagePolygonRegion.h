#pragma once

#include <QList>

// One polygon cell: its vertex ids clockwise on screen, T-junctions on its sides included.
struct CollagePolygonRegion {
    int cellIndex = 0;
    QList<int> vertexIDs;
    friend bool operator==(const CollagePolygonRegion&, const CollagePolygonRegion&) = default;
};

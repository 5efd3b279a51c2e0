#pragma once

#include <QRectF>

#include <vector>

// Where one picture of the combine list goes, in output pixels from the canvas's top-left corner.
struct CombineItemPlacement {
    int itemIndex = 0;
    QRectF rect;
    // True: scaled to cover the rectangle, centred, the overflow cut off.
    bool aspectFill = false;

    friend bool operator==(const CombineItemPlacement&, const CombineItemPlacement&) = default;
};

// The output canvas of the combine mode and one placement per picture, in list order.
struct CombineLayoutResult {
    int canvasWidth = 0;
    int canvasHeight = 0;
    double titleBandHeight = 0;
    std::vector<CombineItemPlacement> placements;

    static CombineLayoutResult empty() { return {}; }

    friend bool operator==(const CombineLayoutResult&, const CombineLayoutResult&) = default;
};

#pragma once

#include "Models/AspectPreset.h"
#include "Models/RGBAColor.h"

#include <QRectF>

// The crop tool's choices: the kept rectangle in unit coordinates of the image, the aspect preset with its custom ratio, and the circular cut with what fills its corners.
struct CropToolSettings {
    QRectF rect = QRectF(0, 0, 1, 1);
    AspectPreset preset = AspectPreset::free;
    double customRatioX = 16;
    double customRatioY = 9;
    bool circular = false;
    RGBAColor circularBackground = RGBAColor::transparent();
    bool showThirdsGrid = true;

    friend bool operator==(const CropToolSettings&, const CropToolSettings&) = default;
};

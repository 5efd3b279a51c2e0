#pragma once

#include "Models/RGBAColor.h"

// The straighten tool's choices: the angle in degrees, cropping to the largest upright rectangle, the fill of uncovered corners and the guide grid.
struct StraightenToolSettings {
    double angle = 0;
    bool autoCrop = true;
    RGBAColor background = RGBAColor::transparent();
    bool showGrid = true;

    friend bool operator==(const StraightenToolSettings&, const StraightenToolSettings&) = default;
};

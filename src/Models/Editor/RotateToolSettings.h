#pragma once

#include "Models/RGBAColor.h"

// The free-rotation tool's choices: the angle in degrees, whether the canvas keeps its size, and what fills the uncovered corners.
struct RotateToolSettings {
    double angle = 0;
    bool keepOriginalSize = false;
    RGBAColor background = RGBAColor::transparent();

    friend bool operator==(const RotateToolSettings&, const RotateToolSettings&) = default;
};

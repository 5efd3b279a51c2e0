#pragma once

#include "Models/RGBAColor.h"

// The look a new magnifier takes: its enlargement, radius in image points, shape and frame.
struct MagnifierToolSettings {
    double zoom = 2;
    double radius = 85;
    bool roundedRect = false;
    RGBAColor borderColor = RGBAColor::white();
    double borderWidth = 4;
    bool hasShadow = true;

    friend bool operator==(const MagnifierToolSettings&, const MagnifierToolSettings&) = default;
};

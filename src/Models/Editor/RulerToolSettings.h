#pragma once

#include "Models/Editor/AnnotationStyles.h"
#include "Models/RGBAColor.h"

// The ruler's choices: drawn by hand or found by edges, its colour, the edge finder's sensitivity, and the factor lengths are shown in.
struct RulerToolSettings {
    RulerSubMode subMode = RulerSubMode::manual;
    RGBAColor color{0.96, 0.24, 0.46, 1};
    double sensitivity = 0.95;
    RulerScaleFactor scaleFactor = RulerScaleFactor::x1;

    friend bool operator==(const RulerToolSettings&, const RulerToolSettings&) = default;
};

#pragma once

#include "Models/RGBAColor.h"

// Output size in pixels and style of a collage.
struct CollageSettings {
    int canvasWidth = 2000;
    int canvasHeight = 2000;
    double margin = 24;
    double spacing = 20;
    double cornerRadius = 16;
    RGBAColor background = RGBAColor::white();
    friend bool operator==(const CollageSettings&, const CollageSettings&) = default;
};

#pragma once

#include "Models/Editor/AnnotationStyles.h"

// The blur/erase tool's choices: the effect, its strength from 0 to 1, and what a drag covers.
struct BlurEraseToolSettings {
    BlurEraseMode mode = BlurEraseMode::pixelate;
    double strength = 0.45;
    BlurEraseDragScope dragScope = BlurEraseDragScope::freeRegion;

    friend bool operator==(const BlurEraseToolSettings&, const BlurEraseToolSettings&) = default;
};

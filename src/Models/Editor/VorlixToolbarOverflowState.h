#pragma once

#include "Models/ToolbarDensity.h"

// How much of the annotation toolbar stays inline at a measured width.
struct VorlixToolbarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    int visibleToolCount = 12;
    bool showClearInline = false;
    bool hasOverflow = false;
    friend bool operator==(const VorlixToolbarOverflowState&, const VorlixToolbarOverflowState&) = default;
};

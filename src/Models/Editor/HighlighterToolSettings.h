#pragma once

#include "Models/RGBAColor.h"

// The highlighter's stroke.
struct HighlighterToolSettings {
    RGBAColor color{1, 0.92, 0.23, 1};
    double width = 24;
    // Separate from the colour's own alpha, which defaults to 1.
    double opacity = 0.55;

    friend bool operator==(const HighlighterToolSettings&, const HighlighterToolSettings&) = default;
};

#pragma once

#include "Models/ToolbarDensity.h"

// Which groups of the combine bottom bar stay inline at a measured width.
struct CombineBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showSendToEditor = true;
    bool showPaste = true;
    bool showOrderActions = true;
    bool hasOverflow = false;
    friend bool operator==(const CombineBottomBarOverflowState&, const CombineBottomBarOverflowState&) = default;
};

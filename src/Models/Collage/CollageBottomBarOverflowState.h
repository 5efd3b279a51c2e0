#pragma once

#include "Models/ToolbarDensity.h"

// Which groups of the collage's bottom bar stay inline at a measured width.
struct CollageBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showSendToEditor = true;
    bool showSecondaryActions = true;
    bool showHintText = true;
    bool hasOverflow = false;
    friend bool operator==(const CollageBottomBarOverflowState&, const CollageBottomBarOverflowState&) = default;
};

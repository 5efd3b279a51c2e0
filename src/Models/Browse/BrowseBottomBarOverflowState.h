#pragma once

#include "Models/ToolbarDensity.h"

// Which groups of the browser's bottom bar stay inline at a measured width.
struct BrowseBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showFileOps = true;
    bool showViewerControls = false;
    bool showSecondarySend = true;
    bool hasOverflow = false;
    friend bool operator==(const BrowseBottomBarOverflowState&, const BrowseBottomBarOverflowState&) = default;
};

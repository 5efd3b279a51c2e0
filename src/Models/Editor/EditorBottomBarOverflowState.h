#pragma once

#include "Models/ToolbarDensity.h"

// Which groups of the editor's bottom bar stay inline at a measured width.
struct EditorBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showUndoRedo = true;
    bool showSecondaryEdit = true;
    bool showColorWidget = true;
    bool hasOverflow = false;
    friend bool operator==(const EditorBottomBarOverflowState&, const EditorBottomBarOverflowState&) = default;
};

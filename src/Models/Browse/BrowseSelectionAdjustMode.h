#pragma once

// How a key nudge changes a selection rectangle: moved whole, or by its bottom-right or top-left edges.
enum class BrowseSelectionAdjustMode { translate, resizeBottomRight, resizeTopLeft };

#pragma once

#include <QString>

#include <optional>

// What the zoom group shows; the page decides all zooming, the group only reports clicks.
struct StudioZoomControlState {
    double effectiveScale = 1;
    bool isFitToWindow = true;
    bool isActualSize = false;
    double minScale = 0.1;
    double maxScale = 6;
    bool isDisabled = false;
    std::optional<QString> centerHelpOverride;
    friend bool operator==(const StudioZoomControlState&, const StudioZoomControlState&) = default;
};

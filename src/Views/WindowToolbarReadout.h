#pragma once

#include "Models/AppMode.h"
#include "Views/Common/StudioZoomControlState.h"

#include <QSize>

#include <optional>

// What the header band shows for the current mode.
struct WindowToolbarReadout {
    AppMode mode = AppMode::browse;
    bool canExport = false;
    std::optional<QSize> dimensions;
    StudioZoomControlState zoom{.effectiveScale = 1,
                                .isFitToWindow = true,
                                .isActualSize = false,
                                .minScale = 0.1,
                                .maxScale = 6,
                                .isDisabled = true,
                                .centerHelpOverride = std::nullopt};
    // While the output is drawn for a copy, pin, drag or send: how far it has come, 0 to 1.
    std::optional<double> outputProgress;
};

#pragma once

#include "Models/AppMode.h"
#include "Views/Common/StudioTitlebarDragOutButton.h"

#include <functional>

// What the header band's controls do; each is a call on the central state.
struct WindowToolbarActions {
    std::function<void(AppMode)> selectMode;
    std::function<void()> pin;
    StudioTitlebarDragOutButton::PayloadRequest dragOutPayload;
    std::function<void()> zoomOut;
    std::function<void()> toggleActualOrFit;
    std::function<void()> zoomIn;
};

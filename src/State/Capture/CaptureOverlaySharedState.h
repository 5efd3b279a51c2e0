#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureOverlayMode.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"

#include <QList>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// The one selection that the overlay views of all displays of one capture agree on. At most one
// display holds it (activeDisplayID); the others draw as if there were none.
struct CaptureOverlaySharedState {
    CaptureOverlaySharedState(CaptureOverlayMode mode, WindowCaptureShadowStyle shadowStyle,
                              QList<CapturableWindowInfo> windows,
                              std::function<void(bool)> onMagnifierPreferenceChanged, bool showMagnifier)
        : mode(mode),
          shadowStyle(shadowStyle),
          windows(std::move(windows)),
          onMagnifierPreferenceChanged(std::move(onMagnifierPreferenceChanged)),
          showMagnifier(showMagnifier) {}

    const CaptureOverlayMode mode;
    const WindowCaptureShadowStyle shadowStyle;
    const QList<CapturableWindowInfo> windows;  // front to back
    const std::function<void(bool)> onMagnifierPreferenceChanged;
    const bool showMagnifier;

    bool isWindowMode = false;
    std::optional<std::uint32_t> activeDisplayID;
    std::optional<QRectF> selectionRect;  // content coordinates of the active display's view
    bool isSelectionLocked = false;

    void clearSelection() {
        activeDisplayID.reset();
        selectionRect.reset();
        isSelectionLocked = false;
    }
};

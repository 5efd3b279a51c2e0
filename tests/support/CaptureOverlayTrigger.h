#pragma once

#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Platform/X11/SystemDisplayLayout.h"
#include "State/Capture/CaptureOverlayController.h"

#include <expected>

// Opens the overlay the way a capture does, without a hot key: freezes every display (our own
// windows left out), lists the windows and presents the overlay over them.
namespace CaptureOverlayTrigger {

inline std::expected<void, ScreenCaptureError> freezeAndPresent(CaptureOverlayController& controller,
                                                                ScreenSource& source, WindowHider& ownWindows,
                                                                CaptureOverlayController::Presentation presentation) {
    const ScreenCaptureEngine::CaptureSystem system{source, ownWindows, SystemDisplayLayout::current()};
    auto frozen = ScreenCaptureEngine::captureAllDisplaysFrozen(system, false, true);
    if (!frozen) return std::unexpected(frozen.error());
    presentation.displays = std::move(frozen->displays);
    presentation.windows = std::move(frozen->windows);
    controller.present(std::move(presentation));
    return {};
}

}  // namespace CaptureOverlayTrigger

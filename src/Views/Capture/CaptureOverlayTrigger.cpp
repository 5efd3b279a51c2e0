/*
 * Takes the frozen displays and the window list from one capture, puts them into the caller's
 * presentation and hands that to the controller.
 */
#include "Views/Capture/CaptureOverlayTrigger.h"

#include "Engine/ScreenCaptureEngine.h"
#include "Platform/SystemDisplayLayout.h"

namespace CaptureOverlayTrigger {

std::expected<void, ScreenCaptureError> freezeAndPresent(CaptureOverlayController& controller, ScreenSource& source,
                                                         WindowHider& ownWindows,
                                                         CaptureOverlayController::Presentation presentation,
                                                         bool includeCursor) {
    const ScreenCaptureEngine::CaptureSystem system{source, ownWindows, SystemDisplayLayout::current()};
    auto frozen = ScreenCaptureEngine::captureAllDisplaysFrozen(system, includeCursor, true);
    // A failed freeze returns before present(), so the controller is not touched and the caller
    // gets the error.
    if (!frozen) return std::unexpected(frozen.error());
    // Overwrites whatever displays and windows the caller had set.
    presentation.displays = std::move(frozen->displays);
    presentation.windows = std::move(frozen->windows);
    controller.present(std::move(presentation));
    return {};
}

}  // namespace CaptureOverlayTrigger

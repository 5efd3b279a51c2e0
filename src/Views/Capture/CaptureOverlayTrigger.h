#pragma once

#include "Models/ScreenCaptureError.h"
#include "State/CaptureOverlayController.h"

#include <expected>

class ScreenSource;
class WindowHider;

// Freezes every display, lists the windows and shows the overlay over them: the start of every
// overlay capture, callable without a hot key (the coordinator, tests, benchmarks).
namespace CaptureOverlayTrigger {

// `presentation` without displays and windows; they come from the freeze, on the screens as they
// are laid out now. Our own windows are left out of the freeze.
std::expected<void, ScreenCaptureError> freezeAndPresent(CaptureOverlayController& controller, ScreenSource& source,
                                                         WindowHider& ownWindows,
                                                         CaptureOverlayController::Presentation presentation,
                                                         bool includeCursor = false);

}  // namespace CaptureOverlayTrigger

#include "Views/Capture/CaptureOverlayTrigger.h"

#include "Engine/ScreenCaptureEngine.h"

namespace CaptureOverlayTrigger {

std::expected<void, ScreenCaptureError> freezeAndPresent(CaptureOverlayController& controller,
                                                         CaptureOverlayController::Presentation presentation,
                                                         bool includeCursor) {
    auto frozen = ScreenCaptureEngine::captureAllDisplaysFrozen(includeCursor, true);
    if (!frozen) return std::unexpected(frozen.error());
    presentation.displays = std::move(frozen->displays);
    presentation.windows = std::move(frozen->windows);
    controller.present(std::move(presentation));
    return {};
}

}  // namespace CaptureOverlayTrigger

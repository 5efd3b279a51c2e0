/*
 * Connects the overlay controller's abstract host to the real desktop. Most calls pass straight on
 * to a window pool, a countdown panel, an Escape watch, the clipboard helper or the shared toast.
 * Surfaces, panels and watches are handed over as owning pointers, so the caller decides how long
 * they live.
 */
#include "Views/Capture/CaptureOverlayScreenHost.h"

#include "Engine/ImageIOHelper.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Views/Capture/CaptureCountdownPanel.h"
#include "Views/Capture/CaptureEscapeWatch.h"
#include "Views/Capture/CaptureFloatingToastController.h"
#include "State/Capture/CaptureOverlaySurface.h"
#include "Views/Capture/CaptureOverlayWindowPool.h"
#include "Views/Capture/PointerScreen.h"
#include "Views/Common/StudioInstantTooltipController.h"

CaptureOverlayScreenHost::CaptureOverlayScreenHost(Clipboard& clipboard, GlobalHotkeyManager* hotkeys)
    : clipboard_(clipboard), hotkeys_(hotkeys), windows_(CaptureOverlayWindowPool::make()) {}

CaptureOverlayScreenHost::~CaptureOverlayScreenHost() = default;

std::unique_ptr<CaptureOverlaySurface> CaptureOverlayScreenHost::makeOverlaySurface(CaptureOverlayViewState& state) {
    // The surface comes from the pool that was made with this host, not from a constructor call
    // here.
    return windows_->take(state);
}

std::unique_ptr<CaptureCountdownSurface> CaptureOverlayScreenHost::showCountdown(const QRectF& frame, int number) {
    return std::make_unique<CaptureCountdownPanel>(frame, number);
}

std::unique_ptr<QObject> CaptureOverlayScreenHost::watchEscape(std::function<void()> pressed) {
    return std::make_unique<CaptureEscapeWatch>(std::move(pressed));
}

QRectF CaptureOverlayScreenHost::visibleFrameUnderPointer() { return PointerScreen::visibleFrame(); }

void CaptureOverlayScreenHost::copyToClipboard(const QImage& image) {
    ImageIOHelper::copyToClipboard(clipboard_, image);
}

void CaptureOverlayScreenHost::setOverlayActive(bool active) {
    // Hot keys are optional: with a null manager this step is skipped. Each call with true needs a
    // later one with false, or the hot keys stay suspended.
    if (hotkeys_) hotkeys_->setSuspended(active);
    if (!active) StudioInstantTooltipController::shared().hideAll();
}

void CaptureOverlayScreenHost::showToast(const QString& message, const QString& symbol) {
    CaptureFloatingToastController::shared().show(message, symbol);
}

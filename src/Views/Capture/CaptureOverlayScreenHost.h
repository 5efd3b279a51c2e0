#pragma once

#include "State/Capture/CaptureOverlayHost.h"
#include "Views/Capture/CaptureOverlaySystemPointer.h"

#include <memory>

class CaptureOverlayWindowPool;
class Clipboard;
class GlobalHotkeyManager;

// The overlay controller's desktop: overlay windows, the countdown panel, the Escape watch, the
// clipboard, the toast, and the global hot keys resting while an overlay is up.
class CaptureOverlayScreenHost final : public CaptureOverlayHost {
public:
    explicit CaptureOverlayScreenHost(Clipboard& clipboard, GlobalHotkeyManager* hotkeys = nullptr);
    ~CaptureOverlayScreenHost() override;

    CaptureOverlayPointer& pointer() override { return pointer_; }
    std::unique_ptr<CaptureOverlaySurface> makeOverlaySurface(CaptureOverlayViewState& state) override;
    std::unique_ptr<CaptureCountdownSurface> showCountdown(const QRectF& frame, int number) override;
    std::unique_ptr<QObject> watchEscape(std::function<void()> pressed) override;
    QRectF visibleFrameUnderPointer() override;
    void copyToClipboard(const QImage& image) override;
    void setOverlayActive(bool active) override;
    void showToast(const QString& message, const QString& symbol) override;

private:
    CaptureOverlaySystemPointer pointer_;
    Clipboard& clipboard_;
    GlobalHotkeyManager* hotkeys_;
    std::shared_ptr<CaptureOverlayWindowPool> windows_;
};

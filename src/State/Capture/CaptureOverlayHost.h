#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class CaptureCountdownSurface;
class CaptureOverlayPointer;
class CaptureOverlaySurface;
class CaptureOverlayViewState;

// What the overlay controller needs from the desktop: windows, the countdown panel, the Escape
// watch, the pasteboard, hot-key suspension and the toast. The views implement it; tests fake it.
class CaptureOverlayHost {
public:
    virtual ~CaptureOverlayHost() = default;
    virtual CaptureOverlayPointer& pointer() = 0;
    virtual std::unique_ptr<CaptureOverlaySurface> makeOverlaySurface(CaptureOverlayViewState& state) = 0;
    virtual std::unique_ptr<CaptureCountdownSurface> showCountdown(const QRectF& frame, int number) = 0;
    // Escape pressed anywhere (never taken from the program that has the focus) runs `pressed`
    // until the returned watch is destroyed.
    virtual std::unique_ptr<QObject> watchEscape(std::function<void()> pressed) = 0;
    // The visible frame of the screen under the pointer; (0, 0, 1440, 900) without screens.
    virtual QRectF visibleFrameUnderPointer() = 0;
    virtual void copyToClipboard(const QImage& image) = 0;
    // True while an overlay is up: global hot keys rest. False also hides tooltips and restores the
    // arrow pointer.
    virtual void setOverlayActive(bool active) = 0;
    virtual void showToast(const QString& message, const QString& symbol) = 0;
};

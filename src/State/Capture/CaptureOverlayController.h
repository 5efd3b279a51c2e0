#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureOverlayMode.h"
#include "Models/Capture/CaptureOverlaySelectionOutcome.h"
#include "Models/Capture/CapturedDisplaySnapshot.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"
#include "Platform/Desktop/TimerSource.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class CaptureCountdownSurface;
class CaptureOverlayHost;
class CaptureOverlaySurface;
class CaptureOverlayViewState;

// Puts the frozen-screen overlay on every display and takes it down again, and runs the countdown
// of the timed capture. One activity at a time; each reports exactly one outcome or one
// cancellation (or completion), always after every overlay window is down.
class CaptureOverlayController final : public QObject {
    Q_OBJECT
public:
    struct Presentation {
        QList<CapturedDisplaySnapshot> displays{};
        QList<CapturableWindowInfo> windows{};  // front to back
        CaptureOverlayMode mode = CaptureOverlayMode::areaOrWindow;
        WindowCaptureShadowStyle shadowStyle = WindowCaptureShadowStyle::tightNoShadow;
        bool showMagnifier = true;
        bool copyOnClose = false;
        std::function<void(bool)> onMagnifierPreferenceChanged{};
        std::function<void(CaptureOverlaySelectionOutcome)> onOutcome{};
        std::function<void()> onCancel{};
    };

    explicit CaptureOverlayController(CaptureOverlayHost& host, TimerSource& timers = TimerSource::system(),
                                      QObject* parent = nullptr);
    ~CaptureOverlayController() override;

    void present(Presentation presentation);
    void dismissAll();
    void runCountdown(int seconds, std::function<void()> onComplete, std::function<void()> onCancel);

    bool isActive() const { return isActive_; }
    // The views of the overlay on screen, in the order of the displays.
    QList<CaptureOverlayViewState*> views() const;

private:
    struct Overlay {
        std::unique_ptr<CaptureOverlayViewState> state;
        std::unique_ptr<CaptureOverlaySurface> surface;
    };

    void deliver(const CaptureOverlaySelectionOutcome& outcome);
    void cancel();
    void closeResult(bool copyOnClose);
    void grabFinished(unsigned generation, bool granted);
    void tick();

    CaptureOverlayHost& host_;
    std::vector<Overlay> overlays_;
    std::unique_ptr<CaptureCountdownSurface> countdownPanel_;
    std::unique_ptr<Timer> countdownTimer_;  // each second
    int countdownRemaining_ = 0;
    std::unique_ptr<QObject> escapeWatch_;
    std::function<void(CaptureOverlaySelectionOutcome)> onOutcome_;
    std::function<void()> onCancel_;
    std::function<void()> onComplete_;
    bool isActive_ = false;
    unsigned generation_ = 0;  // stale grab reports from an earlier activity are ignored
};

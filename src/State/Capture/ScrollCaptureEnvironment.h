#pragma once

#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/Capture/ScreenCaptureError.h"
#include "Models/Capture/ScrollPanelAction.h"
#include "Platform/Desktop/TimerSource.h"
#include "Platform/X11/ScrollFrameSource.h"
#include "State/Capture/ScrollPanelSurface.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class ScrollPreview;

// What a scrolling capture needs of the desktop: the display and the target window as they are now,
// the frame stream, the lock, display and memory signals, the Escape key, its panel and its
// questions. The views implement it over the X server; tests fake it. Main thread only, except now().
class ScrollCaptureEnvironment {
public:
    struct Display {
        QRect geometry;  // logical, global
        QRectF visibleFrame;
        double scale = 1;
    };

    struct Watchers {
        std::function<void()> interrupted;      // screen locked or displays asleep
        std::function<void()> displaysChanged;  // added, removed or reconfigured
        std::function<void()> memoryPressure;
    };

    virtual ~ScrollCaptureEnvironment() = default;

    // Monotonic; may be read from any thread.
    virtual std::chrono::steady_clock::time_point now() = 0;
    // The timers of the session's badges.
    virtual TimerSource& timers() { return TimerSource::system(); }
    virtual std::int64_t physicalMemory() = 0;

    virtual std::optional<Display> display(std::uint32_t displayID) = 0;
    // The window's frame if it is shown now, in the units of the capture's window list.
    virtual std::optional<QRectF> windowFrame(std::uint32_t windowID) = 0;
    virtual bool screenLocked() = 0;
    virtual void activateWindow(std::uint32_t windowID) = 0;

    // The region's frames at `size` pixels; from the target window's own pixels when it has them.
    virtual std::expected<std::unique_ptr<ScrollFrameSource>, ScreenCaptureError> openFrames(
        const CaptureRegionRecord& region, QSize size, std::optional<std::uint32_t> targetWindow) = 0;

    // System-wide Escape while capturing runs.
    virtual void armEscape(std::function<void()> pressed) = 0;
    virtual void disarmEscape() = 0;

    // Until unwatch(); the handlers run on the main thread.
    virtual void watch(Watchers watchers) = 0;
    virtual void unwatch() = 0;

    virtual std::unique_ptr<ScrollPanelSurface> makePanel(ScrollPreview& model,
                                                          std::function<void(ScrollPanelAction)> perform) = 0;
    // A modal question; the index of the pressed button, the first one being the default.
    virtual int choice(const QString& message, const QStringList& buttons) = 0;
};

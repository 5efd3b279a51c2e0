#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Whether the full-screen pill is wanted because the pointer is near the bottom of the window:
// it comes within 78 points of the bottom edge and goes 0.16 s after the pointer rises above
// 112 points or leaves the window. The delay is not restarted by further movement outside the
// band. Times are seconds of a monotonic clock the owner supplies.
class FullscreenHoverBand {
public:
    static constexpr double showDistance = 78;
    static constexpr double keepDistance = 112;
    static constexpr double hideDelay = 0.16;

    // One pointer event. `pointer` and `window` are in the same y-down global space. Events while
    // the primary button is down, or for a hidden window, change nothing. True when `isShown` flipped.
    bool pointerMoved(double now, QPointF pointer, const QRectF& window, bool windowVisible, bool primaryDown);
    // Ends a pending hide whose time has come. True when `isShown` flipped.
    bool advance(double now);
    // Window gone or changed: hidden as far as the band knows, nothing pending.
    void detach();

    bool isShown() const { return shown_; }
    std::optional<double> hideDeadline() const { return hideAt_; }

private:
    bool shown_ = false;
    std::optional<double> hideAt_;
};

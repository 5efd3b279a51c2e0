/*
 * Shows at once but hides late: pointerMoved sets the flag or a hide deadline, and advance clears
 * the flag once that deadline is reached. No timer runs here, so the owner has to call advance for
 * the hide to happen.
 */
#include "Models/Browse/FullscreenHoverBand.h"

bool FullscreenHoverBand::pointerMoved(double now, QPointF pointer, const QRectF& window, bool windowVisible,
                                       bool primaryDown) {
    if (!windowVisible || primaryDown) return false;
    // Qt's global space grows downwards: the height above the bottom edge is bottom − y.
    const bool inside = pointer.x() >= window.left() && pointer.x() <= window.right() && pointer.y() >= window.top() &&
                        pointer.y() <= window.bottom();
    const double heightAboveBottom = window.bottom() - pointer.y();
    // The limit depends on the current state: at 100 above the edge a shown pill stays, but a
    // hidden one does not appear.
    const bool inBand = inside && heightAboveBottom <= (shown_ ? keepDistance : showDistance);
    if (inBand) {
        // Returning to the band in time cancels the pending hide.
        hideAt_.reset();
        if (shown_) return false;
        shown_ = true;
        return true;
    }
    if (shown_ && !hideAt_) hideAt_ = now + hideDelay;
    return false;
}

bool FullscreenHoverBand::advance(double now) {
    if (!hideAt_ || now < *hideAt_) return false;
    hideAt_.reset();
    if (!shown_) return false;
    shown_ = false;
    return true;
}

void FullscreenHoverBand::detach() {
    shown_ = false;
    hideAt_.reset();
}

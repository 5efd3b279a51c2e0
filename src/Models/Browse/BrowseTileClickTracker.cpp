/*
 * Pairs clicks through one stored time, where 0 means that no click is waiting for a partner.
 */
#include "Models/Browse/BrowseTileClickTracker.h"

BrowseTileClickTracker::Outcome BrowseTileClickTracker::click(double now, bool shift, bool command, bool isFocused) {
    if (!shift && !command && isFocused && lastTap_ > 0 && now - lastTap_ < doubleClickInterval) {
        lastTap_ = 0;
        return Outcome::doubleClick;
    }
    // Modified clicks are stored too, so a plain click soon afterwards can complete a pair.
    lastTap_ = now;
    return Outcome::singleClick;
}

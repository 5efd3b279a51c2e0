#pragma once

// Tells a tile's single clicks from its double clicks: a second plain click within 0.34 s on a
// tile that is focused by then. A modified click never completes a pair, and the click after a
// pair starts a new one.
class BrowseTileClickTracker {
public:
    enum class Outcome { singleClick, doubleClick };

    static constexpr double doubleClickInterval = 0.34;

    // `now` is the monotonic clock in seconds.
    Outcome click(double now, bool shift, bool command, bool isFocused);
    double lastTapTimestamp() const { return lastTap_; }

private:
    double lastTap_ = 0;
};

/*
 * Checks a band along the bottom of a window that appears when the pointer comes near and hides a
 * little after it leaves. Times are passed in as plain seconds, so no test waits: pointer moves
 * set or clear a hide deadline, and advance applies it once due.
 */
#include "Models/Browse/FullscreenHoverBand.h"

#include <gtest/gtest.h>

namespace {

// A 1000-point-high window at the top of the global space: its bottom edge is y = 1000.
const QRectF window(0, 0, 1600, 1000);

// Global y grows downwards, so a height above the bottom edge is subtracted from 1000.
QPointF above(double points) { return {800, 1000 - points}; }

TEST(FullscreenHoverBandTest, ShowsAt78KeepsTo112AndHidesAfterTheDelay) {
    FullscreenHoverBand band;
    // A height of 100 is too far to show the band, though it would keep a visible one. The two
    // limits stop flicker at the edge.
    EXPECT_FALSE(band.pointerMoved(0, above(100), window, true, false));
    EXPECT_FALSE(band.isShown());
    EXPECT_TRUE(band.pointerMoved(0.1, above(78), window, true, false));
    EXPECT_TRUE(band.isShown());
    EXPECT_FALSE(band.pointerMoved(0.2, above(112), window, true, false));
    EXPECT_FALSE(band.hideDeadline());
    band.pointerMoved(0.3, above(113), window, true, false);
    ASSERT_TRUE(band.hideDeadline());
    // Further movement outside does not restart the delay.
    band.pointerMoved(0.4, above(300), window, true, false);
    // The delay is 0.16 s and runs from the first move outside, at 0.3, not from the one at 0.4.
    EXPECT_DOUBLE_EQ(*band.hideDeadline(), 0.46);
    EXPECT_FALSE(band.advance(0.45));
    EXPECT_TRUE(band.isShown());
    EXPECT_TRUE(band.advance(0.46));
    EXPECT_FALSE(band.isShown());
}

TEST(FullscreenHoverBandTest, ComingBackCancelsAPendingHide) {
    FullscreenHoverBand band;
    band.pointerMoved(0, above(10), window, true, false);
    band.pointerMoved(0.05, above(500), window, true, false);
    band.pointerMoved(0.1, above(100), window, true, false);
    EXPECT_FALSE(band.hideDeadline());
    EXPECT_FALSE(band.advance(1));
    EXPECT_TRUE(band.isShown());
    // Leaving the window sideways is outside the band.
    band.pointerMoved(1.1, {1700, 990}, window, true, false);
    // The deadline is 1.1 + 0.16 = 1.26, and reaching it exactly is enough.
    EXPECT_TRUE(band.advance(1.26));
}

TEST(FullscreenHoverBandTest, IgnoredWhileTheButtonIsDownOrTheWindowHidden) {
    FullscreenHoverBand band;
    EXPECT_FALSE(band.pointerMoved(0, above(10), window, true, true));
    EXPECT_FALSE(band.pointerMoved(0, above(10), window, false, false));
    EXPECT_FALSE(band.isShown());
    band.pointerMoved(0, above(10), window, true, false);
    // With the button down, leaving the band starts no hide either, so the band stays for the
    // whole drag.
    band.pointerMoved(0.1, above(500), window, true, true);
    EXPECT_FALSE(band.hideDeadline());
    // Detaching hides at once, without a deadline.
    band.detach();
    EXPECT_FALSE(band.isShown());
}

}  // namespace

/*
 * Checks the zoom state as plain values: a call hands back a new state, which is compared whole or
 * by its scale. While fitting, the third field is the scale shown; the steps and the toggle to
 * actual size must carry it over unchanged.
 */
#include "Models/ZoomState.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ZoomStateTest, StepsAlongTheLadderFromTheScaleShown) {
    struct Case {
        const char* name;
        ZoomState from;
        ZoomState in;
        ZoomState out;
    };
    const Case cases[] = {
        // Fitting at 0.4: the steps start from what is shown, and leave fitting.
        {"fitted", {1, true, 0.4}, {0.5, false, 0.4}, {0.33, false, 0.4}},
        // Within half a percent of a step counts as on it.
        {"near a step", {1.004, false, 0.4}, {1.25, false, 0.4}, {0.9, false, 0.4}},
        {"top", {6, false, 1}, {6, false, 1}, {4, false, 1}},
        {"bottom", {0.1, false, 1}, {0.15, false, 1}, {0.1, false, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from.zoomedIn(), c.in);
        EXPECT_EQ(c.from.zoomedOut(), c.out);
    }
}

TEST(ZoomStateTest, ActualSizeAndFitToggleInTurn) {
    ZoomState zoom{2, true, 0.5};
    EXPECT_DOUBLE_EQ(zoom.effectiveScale(), 0.5);
    EXPECT_FALSE(zoom.isActualSize());
    zoom = zoom.toggledActualSizeOrFit();
    EXPECT_EQ(zoom, (ZoomState{1, false, 0.5}));
    EXPECT_TRUE(zoom.isActualSize());
    zoom = zoom.toggledActualSizeOrFit();
    EXPECT_TRUE(zoom.fitToWindow);
    // From 3, neither fitted nor actual size, the toggle goes to 1 first; only from 1 does it go
    // back to fitting.
    EXPECT_EQ((ZoomState{3, false, 0.5}).toggledActualSizeOrFit(), (ZoomState{1, false, 0.5}));
    // 0.6 percent off is outside the half percent that counts as being on a step.
    EXPECT_FALSE((ZoomState{1.006, false, 1}).isActualSize());
}

TEST(ZoomStateTest, SmoothZoomStaysWithinTheLadderAndRefusesNonsense) {
    const ZoomState zoom{1, false, 1};
    EXPECT_DOUBLE_EQ(zoom.smoothlyZoomed(1.5).scale, 1.5);
    EXPECT_DOUBLE_EQ(zoom.smoothlyZoomed(100).scale, 6);
    EXPECT_DOUBLE_EQ(zoom.smoothlyZoomed(0.001).scale, 0.1);
    // NaN fails ordinary range comparisons, so it needs refusing in its own right; the state must
    // come back unchanged.
    for (const double bad : {0.0, -2.0, std::nan("")}) EXPECT_EQ(zoom.smoothlyZoomed(bad), zoom) << bad;
}

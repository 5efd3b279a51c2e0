/*
 * Checks what each toolbar shows at a given width. As the width shrinks, a bar goes from full
 * density to compact with everything inline, and then to compact with an overflow. The result
 * depends on the width and one flag, so the tests need no set-up or order. Several thresholds
 * appear both as single checks and in the sweep over whole widths, and have to be changed in both
 * places.
 */
#include "Models/ToolbarOverflowLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ToolbarOverflowLayout;

namespace {

TEST(ToolbarOverflowLayoutTest, UnmeasuredWidthIsFullAndAllInline) {
    // A width of zero, below zero or NaN counts as not measured yet and shows everything. NaN
    // compares false with any number, so a plain width <= 0 would not catch it.
    for (const double width : {0.0, -5.0, std::nan("")}) {
        EXPECT_EQ(vorlixToolbar(width, true), (VorlixToolbarOverflowState{ToolbarDensity::full, 12, true, false}));
        EXPECT_EQ(browseBottomBar(width, true),
                  (BrowseBottomBarOverflowState{ToolbarDensity::full, true, true, true, false}));
        // A wide bar does not bring back controls that the flag turns off.
        EXPECT_EQ(browseBottomBar(width, false).showViewerControls, false);
        EXPECT_FALSE(editorBottomBar(width, false).hasOverflow);
        EXPECT_TRUE(collageBottomBar(width, false).showHintText);
        EXPECT_FALSE(combineBottomBar(width, false).hasOverflow);
    }
}

TEST(ToolbarOverflowLayoutTest, AnnotationToolbarCounts) {
    struct Case {
        double width;
        bool annotations;
        VorlixToolbarOverflowState expected;
    };
    // The second field counts what stays inline, up to 12, and the last one is the overflow. With
    // the flag set, the third field gives way before the count does: at 838 all fits, while at 830
    // the count is still 12 but the third field is false. Without the flag, 787 is one short of
    // all inline and the count drops to 11.
    const Case cases[] = {
        {1188, false, {ToolbarDensity::full, 12, false, false}},
        {1187, false, {ToolbarDensity::compact, 12, false, false}},
        {787, false, {ToolbarDensity::compact, 11, false, true}},
        {120, false, {ToolbarDensity::compact, 1, false, true}},
        {117, false, {ToolbarDensity::compact, 0, false, true}},
        {830, true, {ToolbarDensity::compact, 12, false, true}},
        {1296, true, {ToolbarDensity::full, 12, true, false}},
        {838, true, {ToolbarDensity::compact, 12, true, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(vorlixToolbar(c.width, c.annotations), c.expected) << c.width;
}

TEST(ToolbarOverflowLayoutTest, ThresholdsInAvailableWidth) {
    // Full from, compact-all-inline from; one point less is the next state down.
    EXPECT_EQ(browseBottomBar(714, false).density, ToolbarDensity::full);
    EXPECT_EQ(browseBottomBar(713, false).density, ToolbarDensity::compact);
    EXPECT_FALSE(browseBottomBar(480, false).hasOverflow);
    EXPECT_TRUE(browseBottomBar(479, false).hasOverflow);
    // Viewer controls raise both thresholds by 200, from 714 to 914 and from 480 to 680.
    EXPECT_EQ(browseBottomBar(914, true).density, ToolbarDensity::full);
    EXPECT_FALSE(browseBottomBar(680, true).hasOverflow);
    EXPECT_TRUE(browseBottomBar(679, true).hasOverflow);
    EXPECT_EQ(editorBottomBar(932, true).density, ToolbarDensity::full);
    EXPECT_FALSE(editorBottomBar(716, true).hasOverflow);
    EXPECT_TRUE(editorBottomBar(715, true).hasOverflow);
    // The hint text goes long before the density changes: from 626 to 925 the bar is full but has
    // no hint.
    EXPECT_TRUE(collageBottomBar(926, true).showHintText);
    EXPECT_FALSE(collageBottomBar(925, true).showHintText);
    EXPECT_EQ(collageBottomBar(626, true).density, ToolbarDensity::full);
    EXPECT_EQ(collageBottomBar(625, true).density, ToolbarDensity::compact);
    EXPECT_FALSE(collageBottomBar(346, true).hasOverflow);
    EXPECT_TRUE(collageBottomBar(345, true).hasOverflow);
    // With the flag off everything fits in 52 less, 294 instead of 346.
    EXPECT_FALSE(collageBottomBar(294, false).hasOverflow);
    EXPECT_TRUE(collageBottomBar(293, false).hasOverflow);
    EXPECT_EQ(combineBottomBar(722, true).density, ToolbarDensity::full);
    EXPECT_FALSE(combineBottomBar(388, true).hasOverflow);
    EXPECT_TRUE(combineBottomBar(387, true).hasOverflow);
}

TEST(ToolbarOverflowLayoutTest, OverflowExactlyBelowCompactThreshold) {
    // Goes through the whole widths from 1 to 1399, so an overflow that switched back on or off
    // somewhere between the thresholds would show up. Editor and combine bars keep the same limits
    // here with the flag off as above with it on.
    for (double w = 1; w < 1400; w += 1) {
        EXPECT_EQ(editorBottomBar(w, false).hasOverflow, w < 716) << w;
        EXPECT_EQ(combineBottomBar(w, false).hasOverflow, w < 388) << w;
        EXPECT_EQ(collageBottomBar(w, true).hasOverflow, w < 346) << w;
        EXPECT_EQ(collageBottomBar(w, false).hasOverflow, w < 294) << w;
        EXPECT_EQ(browseBottomBar(w, true).hasOverflow, w < 680) << w;
        EXPECT_EQ(browseBottomBar(w, false).hasOverflow, w < 480) << w;
        EXPECT_EQ(vorlixToolbar(w, false).hasOverflow, w < 788) << w;
        EXPECT_EQ(vorlixToolbar(w, true).hasOverflow, w < 838) << w;
    }
}

TEST(ToolbarOverflowLayoutTest, PartialPlacements) {
    // The parts do not simply drop from last to first: at 624 only the second of the three flags
    // is off, while the collage bar at 293 loses its second and third.
    EXPECT_EQ(browseBottomBar(624, true),
              (BrowseBottomBarOverflowState{ToolbarDensity::compact, true, false, true, true}));
    EXPECT_EQ(collageBottomBar(293, false),
              (CollageBottomBarOverflowState{ToolbarDensity::compact, true, false, false, true}));
    // The sum is 481, well below the 716 that the editor bar needs for everything, and only the
    // first part stays. The combine bar below gets 294 of its 388 and keeps two.
    EXPECT_EQ(editorBottomBar(24 + 214 + 88 + 155, false),
              (EditorBottomBarOverflowState{ToolbarDensity::compact, true, false, false, true}));
    EXPECT_EQ(combineBottomBar(28 + 178 + 88, true),
              (CombineBottomBarOverflowState{ToolbarDensity::compact, true, true, false, true}));
    // Compares whole states, not just the overflow, to show that the flag changes nothing at these
    // widths.
    EXPECT_EQ(editorBottomBar(500, false), editorBottomBar(500, true));
    EXPECT_EQ(combineBottomBar(300, false), combineBottomBar(300, true));
}

}  // namespace

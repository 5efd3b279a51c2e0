/*
 * Checks the arithmetic of showing an image on a canvas: stepping through fixed zoom levels,
 * fitting into a padded viewport, wording the percentage and limiting the pan. The functions hold
 * no state, so each expectation stands alone, and the cases sit close to the limits where rounding
 * or a minimum takes over.
 */
#include "Models/CanvasGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct StepCase {
    double from;
    double expected;
};

TEST(CanvasGeometryTest, NextZoomInFollowsTheLadderWithTolerance) {
    // A step must lie more than about 0.005 beyond the current scale. From 0.994 the next is 1,
    // but 0.996 counts as 1 already and goes to 1.25. Above the top step, 8 and 9.6 come back to
    // 6.
    const StepCase cases[] = {{1, 1.25}, {0.994, 1}, {0.996, 1.25}, {0.05, 0.1}, {0.37, 0.5},
                              {4, 6},    {5, 6},     {6, 6},        {8, 6},      {9.6, 6}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CanvasGeometry::nextZoomIn(c.from), c.expected) << c.from;
    // Comparisons with NaN are false, so no step is found and the top one results.
    EXPECT_DOUBLE_EQ(CanvasGeometry::nextZoomIn(std::nan("")), 6);
}

TEST(CanvasGeometryTest, NextZoomOutFollowsTheLadderWithTolerance) {
    const StepCase cases[] = {{1, 0.9},    {1.004, 0.9}, {1.006, 1},   {0.1, 0.1},
                              {0.12, 0.1}, {8, 6},       {0.37, 0.33}, {9.6, 6}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CanvasGeometry::nextZoomOut(c.from), c.expected) << c.from;
}

TEST(CanvasGeometryTest, FittedSizeEnlargesAndRespectsMinimums) {
    // Padding counts on both sides: 1000 - 40 = 960, and 960 / 100 = 9.6 is the smaller ratio.
    // Fitting may therefore exceed the ladder's top of 6.
    EXPECT_EQ(CanvasGeometry::fittedSize({100, 50}, {1000, 1000}, 20), QSizeF(960, 480));
    EXPECT_DOUBLE_EQ(CanvasGeometry::fittedScale({100, 50}, {1000, 1000}, 20), 9.6);
    // A viewport smaller than 40×40 after padding computes with 40×40.
    EXPECT_EQ(CanvasGeometry::fittedSize({100, 100}, {10, 10}, 20), QSizeF(40, 40));
    // The scale of 0.1 would make the height 0.1, which is raised to 1.
    EXPECT_EQ(CanvasGeometry::fittedSize({4000, 1}, {400, 400}, 0), QSizeF(400, 1));
    EXPECT_EQ(CanvasGeometry::fittedSize({0, 100}, {400, 400}, 0), QSizeF(0, 0));
    EXPECT_EQ(CanvasGeometry::fittedSize({std::nan(""), 100}, {400, 400}, 0), QSizeF(0, 0));
    EXPECT_DOUBLE_EQ(CanvasGeometry::fittedScale({0, 100}, {400, 400}, 0), 1);
    // The ratio 40 / 100000 = 0.0004 is raised to 0.01.
    EXPECT_DOUBLE_EQ(CanvasGeometry::fittedScale({100000, 10}, {40, 40}, 0), 0.01);
}

TEST(CanvasGeometryTest, FittedScaleIsFittedWidthOverImageWidth) {
    // Even 10 × 3000 fits at about 1.9 wide, so the minimum side of 1 does not upset the ratio.
    const QSizeF images[] = {{1920, 1080}, {10, 3000}, {333, 777}, {8000, 6000}};
    for (const QSizeF& image : images) {
        const QSizeF fitted = CanvasGeometry::fittedSize(image, {913, 611}, 20);
        EXPECT_NEAR(CanvasGeometry::fittedScale(image, {913, 611}, 20), fitted.width() / image.width(), 1e-12);
    }
}

TEST(CanvasGeometryTest, PercentRoundsHalfAwayAndNeverBelowOne) {
    const std::pair<double, const char*> cases[] = {{1, "100%"},    {0.333, "33%"}, {0.004, "1%"}, {6, "600%"},
                                                    {0.125, "13%"}, {0.0049, "1%"}, {9.6, "960%"}, {123.456, "12346%"}};
    for (const auto& [scale, text] : cases) EXPECT_EQ(CanvasGeometry::formattedZoomPercent(scale), text);
}

TEST(CanvasGeometryTest, PanLimitsOnlyWhenOverflowingByMoreThanHalfAPoint) {
    // Half the overflow plus the padding: (1000 - 800) / 2 + 20 = 120. The height of 500 fits into
    // 600, so it gets 0, padding or not.
    EXPECT_EQ(CanvasGeometry::maxPanOffset({1000, 500}, {800, 600}, 20), QSizeF(120, 0));
    EXPECT_DOUBLE_EQ(CanvasGeometry::maxPanOffset({800.4, 10}, {800, 600}, 20).width(), 0);
    EXPECT_DOUBLE_EQ(CanvasGeometry::maxPanOffset({800.6, 10}, {800, 600}, 20).width(), 20.3);
    EXPECT_EQ(CanvasGeometry::clampedPanOffset({500, -40}, {1000, 500}, {800, 600}, 20), QPointF(120, 0));
    // The vertical limit is (1000 - 600) / 2 + 20 = 220, so 3 passes unchanged.
    EXPECT_EQ(CanvasGeometry::clampedPanOffset({-500, 3}, {1000, 1000}, {800, 600}, 20), QPointF(-120, 3));
}

}  // namespace

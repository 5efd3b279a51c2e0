#include "Models/TooltipPlacement.h"

#include <gtest/gtest.h>

using namespace TooltipPlacement;

namespace {

const QRectF screen(0, 0, 1000, 800);

TEST(TooltipPlacementTest, SizeFromMeasuredTexts) {
    EXPECT_EQ(windowSize(40.2, 0, false), QSizeF(41 + 18 + 20, 46));
    EXPECT_EQ(windowSize(40, 20.5, true), QSizeF(40 + 18 + 21 + 17 + 20, 46));
}

TEST(TooltipPlacementTest, PreferredEdgeAndFlips) {
    const QSizeF size(120, 46);  // pill 100×26
    EXPECT_EQ(windowOrigin({450, 100, 100, 26}, size, StudioTooltipEdge::bottom, screen), QPointF(440, 122));
    EXPECT_EQ(windowOrigin({450, 100, 100, 26}, size, StudioTooltipEdge::top, screen), QPointF(440, 58));
    // Top of the screen: a top tooltip goes below; bottom of the screen: a bottom one goes above.
    EXPECT_EQ(windowOrigin({450, 0, 100, 20}, size, StudioTooltipEdge::top, screen), QPointF(440, 16));
    EXPECT_EQ(windowOrigin({450, 780, 100, 20}, size, StudioTooltipEdge::bottom, screen), QPointF(440, 738));
}

TEST(TooltipPlacementTest, KeptInsideTheArea) {
    EXPECT_EQ(windowOrigin({0, 100, 10, 10}, {120, 46}, StudioTooltipEdge::bottom, screen), QPointF(-2, 106));
    EXPECT_EQ(windowOrigin({990, 100, 10, 10}, {120, 46}, StudioTooltipEdge::bottom, screen), QPointF(882, 106));
    // Wider than the area: the left edge wins.
    EXPECT_EQ(windowOrigin({400, 100, 10, 10}, {1200, 46}, StudioTooltipEdge::bottom, screen), QPointF(-2, 106));
    EXPECT_EQ(windowOrigin({400.3, 100, 10.2, 10}, {120, 46}, StudioTooltipEdge::bottom, fallbackArea()),
              QPointF(345, 106));
}

}  // namespace

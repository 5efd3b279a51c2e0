/*
 * Checks how a straighten angle is nudged and how the resize fields are captioned.
 */
#include "Models/Editor/InspectorGeometry.h"

#include <gtest/gtest.h>

namespace {

// A nudge adds the step, rounds to one decimal and clamps to −45 to 45: 0.04 − 0.1 = −0.06 becomes
// −0.1. A step of 0 resets the angle to 0, whatever it was.
TEST(InspectorGeometryTest, NudgesKeepOneDecimalWithinRange) {
    struct Case {
        double angle, step, expected;
    };
    const Case cases[] = {
        {0, 0.1, 0.1},      {0.1, 0.1, 0.2},  {0.2, 0.1, 0.3},  // three nudges land on 0.3 exactly
        {45, 1, 45},        {-44.5, -1, -45}, {12.3, 0, 0},
        {-3, 0, 0},         {0.25, 1, 1.3},   {-0.25, -1, -1.3},  // halves go away from zero on both sides
        {0.04, -0.1, -0.1},
    };
    for (const Case& c : cases) {
        // Compared exactly, because a leftover error would build up over repeated nudges.
        EXPECT_EQ(InspectorGeometry::nudgedStraightenAngle(c.angle, c.step), c.expected) << c.angle << " + " << c.step;
    }
}

// Without a size, or with equal sides, neither side is the longer one and the captions stay plain.
TEST(InspectorGeometryTest, ResizeCaptionsNameTheLongAndShortSide) {
    using Size = std::optional<std::pair<int, int>>;
    const struct {
        Size size;
        const char* width;
        const char* height;
    } cases[] = {
        {std::nullopt, "Width", "Height"},
        {Size({500, 500}), "Width", "Height"},
        {Size({1920, 1080}), "Width (long side)", "Height (short side)"},
        {Size({1080, 1920}), "Width (short side)", "Height (long side)"},
    };
    for (const auto& c : cases) {
        const auto [width, height] = InspectorGeometry::resizeCaptions(c.size);
        EXPECT_EQ(width, QString::fromUtf8(c.width));
        EXPECT_EQ(height, QString::fromUtf8(c.height));
    }
    EXPECT_EQ(InspectorGeometry::sizeText(1920, 1080), QStringLiteral("1920 × 1080"));
}

}  // namespace

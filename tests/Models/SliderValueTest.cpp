/*
 * Checks how a slider value is snapped to its step and range, when two values count as different,
 * and how a value is shown as text.
 */
#include "Models/SliderValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SliderValueTest, SnapsHalfAwayAndClamps) {
    struct Case {
        double value, step, lower, upper, expected;
    };
    // Snapping comes before clamping: with step 5, 13 snaps to 15 and is then cut to the upper
    // bound 13, which is no multiple of 5. Step 0 only clamps, and NaN gives the lower bound.
    const Case cases[] = {
        {0.30000000000000004, 0.1, 0, 1, 0.3},
        {0.349, 0.1, 0, 1, 0.3},
        {0.36, 0.1, 0, 1, 0.4},
        {0.25, 0.1, 0, 1, 0.3},
        {12, 5, 0, 12, 10},
        {13, 5, 0, 13, 13},
        {0.123456, 0, 0, 1, 0.123456},
        {-3, 0, 0, 1, 0},
        {7, 0, 0, 1, 1},
        {std::nan(""), 1, 2, 9, 2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SliderValue::snapped(c.value, c.step, c.lower, c.upper), c.expected) << c.value;
    }
}

TEST(SliderValueTest, WritesOnlyRealChanges) {
    // A difference of 1e-10 is rounding noise, 1e-8 is a change.
    EXPECT_FALSE(SliderValue::differs(0.3, 0.3 + 1e-10));
    EXPECT_TRUE(SliderValue::differs(0.3, 0.3 + 1e-8));
}

TEST(SliderValueTest, FormatsWithPrecisionAndUnit) {
    EXPECT_EQ(SliderValue::formatted(42.4, 0, "%"), "42%");
    // Halves round away from zero, not to the even neighbour 2.
    EXPECT_EQ(SliderValue::formatted(2.5, 0, ""), "3");
    EXPECT_EQ(SliderValue::formatted(-2.5, 0, ""), "-3");
    EXPECT_EQ(SliderValue::formatted(0.5, 2, "px"), "0.50px");
    // Not finite or beyond 64 bits: something readable, no crash.
    EXPECT_FALSE(SliderValue::formatted(std::numeric_limits<double>::infinity(), 0, "").isEmpty());
    EXPECT_FALSE(SliderValue::formatted(1e30, 0, "").isEmpty());
}

}  // namespace

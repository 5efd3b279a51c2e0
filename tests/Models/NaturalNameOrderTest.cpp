/*
 * Checks the sign of a file name comparison that reads digit runs as numbers, so 9 comes before
 * 10, and ignores letter case.
 */
#include "Models/NaturalNameOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(NaturalNameOrderTest, DigitRunsAsNumbersAndCaseIgnored) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"img1.png", "IMG2.png", -1},
        {"IMG2.png", "img10.png", -1},
        {"img10.png", "img9.png", 1},
        {"a", "A", 0},
        {"img007", "img7", 0},
        {"b", "a10", 1},
        {"x", "x1", -1},
        {"9", "10", -1},
    };
    for (const auto& c : cases) {
        const int r = NaturalNameOrder::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign matters: (r > 0) - (r < 0) turns 7 into 1 and -3 into -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

}  // namespace

/*
 * Checks where the straighten label sits beside its line and how it writes the angle.
 */
#include "Models/Editor/StraightenOverlayGeometry.h"

#include "support/GermanNumbers.h"

#include <gtest/gtest.h>

using namespace StraightenOverlayGeometry;

namespace {

TEST(StraightenOverlayGeometryTest, LabelSitsAboveTheMidpointButInside) {
    // The midpoint (50, 90) less 22 gives 68; from (50, 5) that would be −17, so y is held at 18.
    EXPECT_EQ(labelCenter({0, 100}, {100, 80}), QPointF(50, 68));
    EXPECT_EQ(labelCenter({0, 0}, {100, 10}), QPointF(50, 18));
}

TEST(StraightenOverlayGeometryTest, LabelIsAlwaysSignedWithOneDecimal) {
    EXPECT_EQ(labelText(-5), QStringLiteral("Straighten -5.0°"));
    EXPECT_EQ(labelText(45), QStringLiteral("Straighten +45.0°"));
    EXPECT_EQ(labelText(0), QStringLiteral("Straighten +0.0°"));
    // With German numbers in force, the label must still use a decimal point.
    const GermanNumbers german;
    EXPECT_EQ(labelText(1.5), QStringLiteral("Straighten +1.5°"));
}

}  // namespace

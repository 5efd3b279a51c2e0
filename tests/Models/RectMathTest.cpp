/*
 * Checks containment, inset, outset and intersection of rectangles, where a negative width or
 * height stands for the area it covers.
 */
#include "Models/ExactEquality.h"
#include "Models/RectMath.h"

#include <gtest/gtest.h>

TEST(RectMathTest, ContainsExcludesMaximumEdgesOfStandardisedRect) {
    const QRectF flipped(10, 10, -10, -10);  // the same area as (0, 0, 10, 10)
    const std::pair<QPointF, bool> cases[] = {
        {{0, 0}, true}, {{9.999, 9.999}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001, 5}, false},
    };
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(RectMath::contains(flipped, point), inside) << point.x() << "," << point.y();
    }
    // With no extent the minimum and maximum edges coincide, so not even the corner itself is
    // inside.
    EXPECT_FALSE(RectMath::contains(QRectF(3, 3, 0, 0), {3, 3}));
}

TEST(RectMathTest, InsetPastZeroIsNullAndOutsetGrows) {
    // An inset of 5 uses up the height of 10 exactly and still keeps the width; 5.5 would leave a
    // height of -1, so both sides become 0.
    EXPECT_TRUE(ExactEquality::same(RectMath::inset({0, 0, 20, 10}, 5), QRectF(5, 5, 10, 0)));
    const QRectF null = RectMath::inset({0, 0, 20, 10}, 5.5);
    EXPECT_EQ(null.width(), 0);
    EXPECT_EQ(null.height(), 0);
    EXPECT_FALSE(RectMath::contains(null, {0, 0}));
    EXPECT_TRUE(ExactEquality::same(RectMath::outset({10, 10, -10, -10}, 2), QRectF(-2, -2, 14, 14)));
    // Sharing only the edge x = 10 is no intersection.
    EXPECT_FALSE(RectMath::intersection({0, 0, 10, 10}, {10, 0, 5, 5}));
    EXPECT_TRUE(ExactEquality::same(*RectMath::intersection({0, 0, 10, 10}, {5, -5, 10, 10}), QRectF(5, 0, 5, 5)));
}

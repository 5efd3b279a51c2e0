#include "Engine/Editor/VorlixShapePaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VorlixShapePaths::counterTeardropPath;
using VorlixShapePaths::speechBubblePath;
using VorlixShapePaths::taperedArrowPath;

// The path's outermost reach below the box, and where along x it happens.
double lowestY(const QPainterPath& path) { return path.boundingRect().bottom(); }

TEST(VorlixShapePathsTest, BubbleGetsATailOnlyBeyondThreePixels) {
    const QRectF box(0, 0, 100, 40);
    // y down: below the box means past its maximum y.
    EXPECT_DOUBLE_EQ(lowestY(speechBubblePath(box, 8, QPointF(50, 42))), 40);
    EXPECT_DOUBLE_EQ(lowestY(speechBubblePath(box, 8, QPointF(50, 44))), 44);
    EXPECT_DOUBLE_EQ(lowestY(speechBubblePath(box, 8, std::nullopt)), 40);
}

TEST(VorlixShapePathsTest, TailSitsOnTheEdgeFacingTheTip) {
    const QRectF box(0, 0, 100, 40);
    const QPainterPath below = speechBubblePath(box, 8, QPointF(50, 80));
    // Tail base centred under the tip: hw = min(0.42·84, min(40·0.24, 16)) = 9.6.
    EXPECT_TRUE(below.contains(QPointF(50, 70)));
    EXPECT_TRUE(below.contains(QPointF(41, 40.5)));
    EXPECT_FALSE(below.contains(QPointF(39, 40.5)));
    const QPainterPath side = speechBubblePath(box, 8, QPointF(200, 20));
    EXPECT_DOUBLE_EQ(side.boundingRect().right(), 200);
    EXPECT_DOUBLE_EQ(side.boundingRect().bottom(), 40);
    const QPainterPath above = speechBubblePath(box, 8, QPointF(50, -30));
    EXPECT_DOUBLE_EQ(above.boundingRect().top(), -30);
    // A tip beyond the corner keeps the tail clear of the corner arc: centre clamped to 92 − 9.6.
    const QPainterPath corner = speechBubblePath(box, 8, QPointF(140, 90));
    EXPECT_TRUE(corner.contains(QPointF(82.4, 40.5)));
    EXPECT_FALSE(corner.contains(QPointF(93, 40.5)));
}

TEST(VorlixShapePathsTest, TinyBoxTailIsNarrow) {
    // 10 × 10 with radius 5: no straight run, half-width 0.84, centre held at a1 − hw = 4.16.
    const QPainterPath path = speechBubblePath(QRectF(0, 0, 10, 10), 5, QPointF(5, 30));
    EXPECT_TRUE(path.contains(QPointF(4.16, 10.2)));
    EXPECT_FALSE(path.contains(QPointF(3.2, 10.2)));
    EXPECT_FALSE(path.contains(QPointF(5.2, 10.2)));
    EXPECT_DOUBLE_EQ(lowestY(path), 30);
}

TEST(VorlixShapePathsTest, CounterTailAppearsBeyondTheReachAndIsCappedAt34Degrees) {
    const QPointF c(50, 50);
    EXPECT_EQ(counterTeardropPath(c, 10, CounterShape::circle, QPointF(61, 50)).boundingRect().right(), 60);
    const QPainterPath tail = counterTeardropPath(c, 10, CounterShape::circle, QPointF(80, 50));
    EXPECT_DOUBLE_EQ(tail.boundingRect().right(), 80);
    // The circle is left at ±34° from the tail's axis: the far side stays round.
    EXPECT_NEAR(tail.boundingRect().left(), 40, 1e-6);
    EXPECT_TRUE(tail.contains(QPointF(50 + 10 * std::cos(0.5), 50 + 10 * std::sin(0.5) - 0.3)));
    EXPECT_TRUE(tail.contains(QPointF(70, 50)));
    EXPECT_FALSE(tail.contains(QPointF(70, 56)));
    EXPECT_EQ(tail.fillRule(), Qt::WindingFill);
    // A rounded-square badge takes the bubble's tail.
    const QPainterPath square = counterTeardropPath(c, 10, CounterShape::roundedSquare, QPointF(50, 90));
    EXPECT_EQ(square, speechBubblePath(QRectF(40, 40, 20, 20), 4.2, QPointF(50, 90)));
}

TEST(VorlixShapePathsTest, TaperedArrowNeedsLengthAndAlignsHeadWithEndTangent) {
    EXPECT_FALSE(taperedArrowPath({0, 0}, {1, 0}, {2, 0}, ArrowHeadStyle::single, 4));
    EXPECT_TRUE(taperedArrowPath({0, 0}, {1.5, 0}, {3, 0}, ArrowHeadStyle::single, 4));
    // Straight, width 4: Hl = 18, head half-width 8.28, tail half-width 1.
    const QPainterPath straight = *taperedArrowPath({0, 0}, {50, 0}, {100, 0}, ArrowHeadStyle::single, 4);
    EXPECT_NEAR(straight.boundingRect().top(), -8.28, 1e-9);
    EXPECT_NEAR(straight.boundingRect().right(), 100, 1e-9);
    EXPECT_TRUE(straight.contains(QPointF(5, 0.9)));
    EXPECT_FALSE(straight.contains(QPointF(5, 1.6)));
    // Bent: the tip's head points along the curve's end tangent (control → end).
    const QPainterPath bent = *taperedArrowPath({0, 0}, {100, -100}, {100, 0}, ArrowHeadStyle::single, 4);
    EXPECT_TRUE(bent.contains(QPointF(100, -2)));
    EXPECT_TRUE(bent.contains(QPointF(100 + 6, -16)));
    EXPECT_FALSE(bent.contains(QPointF(100 + 4, 1)));
    // A double arrow is wide at both ends, a plain line uniform.
    const QPainterPath twin = *taperedArrowPath({0, 0}, {50, 0}, {100, 0}, ArrowHeadStyle::doubleHeaded, 4);
    EXPECT_NEAR(twin.boundingRect().left(), 0, 1e-9);
    EXPECT_TRUE(twin.contains(QPointF(14, 6)));
    EXPECT_FALSE(twin.contains(QPointF(10, 6)));
    const QPainterPath line = *taperedArrowPath({0, 0}, {50, 0}, {100, 0}, ArrowHeadStyle::none, 4);
    EXPECT_NEAR(line.boundingRect().top(), -2, 1e-9);
}

}  // namespace

#include "Models/Editor/HoverLoupeGeometry.h"

#include <gtest/gtest.h>

using namespace HoverLoupeGeometry;

namespace {

TEST(HoverLoupeGeometryTest, LoupeBesideThePointerAndInsideTheLayer) {
    struct Case {
        QPointF pointer;
        QSizeF layer;
        QPointF center;
    };
    const Case cases[] = {
        {{10, 10}, {800, 600}, {86, 88}},    // right of and below the pointer
        {{661, 10}, {800, 600}, {585, 88}},  // within 140 of the right edge: left of it
        {{660, 10}, {800, 600}, {736, 88}},
        {{10, 451}, {800, 600}, {86, 373}},  // within 150 of the bottom: above it
        {{799, 599}, {800, 600}, {723, 521}},
        {{50, 50}, {100, 100}, {62, 68}},  // too small for both margins: the near edge wins
        {{5, 5}, {300, 100}, {81, 68}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loupeCenter(c.pointer, c.layer), c.center) << c.pointer.x() << "," << c.pointer.y();
}

TEST(HoverLoupeGeometryTest, RulerLengthAndLabel) {
    SmartRulerMeasurement m{{50, 5}, 10, 131, 2, 22};
    EXPECT_EQ(rulerLength(m, RulerSubMode::smartHorizontal, RulerScaleFactor::x1), 121);
    EXPECT_EQ(rulerLength(m, RulerSubMode::smartHorizontal, RulerScaleFactor::x2), 61);  // 60.5 away from zero
    EXPECT_EQ(rulerLength(m, RulerSubMode::smartVertical, RulerScaleFactor::x1), 20);
    m.rightEdgeX = 5;
    EXPECT_EQ(rulerLength(m, RulerSubMode::smartHorizontal, RulerScaleFactor::x1), 0);
    EXPECT_EQ(rulerLabelText(RulerSubMode::smartHorizontal, 120, RulerScaleFactor::x1), QStringLiteral("↔ 120px"));
    EXPECT_EQ(rulerLabelText(RulerSubMode::smartVertical, 61, RulerScaleFactor::x2), QStringLiteral("↕ 61pt"));
}

TEST(HoverLoupeGeometryTest, RulerPlacementInLayerPoints) {
    // A 200 × 100 canvas shown at 400 × 200 with the image 10 pixels in from the left.
    const QSizeF canvas(200, 100);
    const QPointF origin(10, 0);
    const QSizeF layer(400, 200);
    EXPECT_EQ(baseToView({20, 5}, canvas, origin, layer), QPointF(60, 10));
    EXPECT_EQ(baseToView({20, 5}, QSizeF(0, 0), origin, layer), QPointF(30, 5));

    const SmartRulerMeasurement near_top{{50, 5}, 20, 60, 0, 90};
    const RulerPlacement h = rulerPlacement(near_top, RulerSubMode::smartHorizontal, canvas, origin, layer);
    EXPECT_EQ(h.start, QPointF(60, 10));
    EXPECT_EQ(h.end, QPointF(140, 10));
    EXPECT_EQ(h.labelCenter, QPointF(100, 24));  // 24 or less from the top: below the line
    const SmartRulerMeasurement lower{{50, 40}, 180, 195, 0, 90};
    EXPECT_EQ(rulerPlacement(lower, RulerSubMode::smartHorizontal, canvas, origin, layer).labelCenter,
              QPointF(364, 66));  // kept 36 from the right edge, above the line

    const SmartRulerMeasurement right_side{{180, 50}, 0, 0, 2, 99};
    const RulerPlacement v = rulerPlacement(right_side, RulerSubMode::smartVertical, canvas, origin, layer);
    EXPECT_EQ(v.start, QPointF(380, 4));
    EXPECT_EQ(v.end, QPointF(380, 198));
    EXPECT_EQ(v.labelCenter, QPointF(346, 101));  // within 72 of the right edge: on the left
    const SmartRulerMeasurement left_side{{0, 50}, 0, 0, 0, 100};
    EXPECT_EQ(rulerPlacement(left_side, RulerSubMode::smartVertical, canvas, origin, layer).labelCenter,
              QPointF(54, 100));
    EXPECT_EQ(rulerPlacement(left_side, RulerSubMode::smartVertical, canvas, origin, QSizeF(40, 200)).labelCenter.x(),
              36);
}

}  // namespace

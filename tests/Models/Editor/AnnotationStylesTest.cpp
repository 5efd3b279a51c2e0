/*
 * Checks how annotation style enums convert to and from their stored texts and numbers. Each enum
 * is looked up on its own and the whole text must match, so the same word can mean different
 * values in different enums. Text or numbers that match nothing give an empty result and not a
 * default.
 */
#include "Models/Editor/AnnotationStyles.h"

#include <gtest/gtest.h>

TEST(AnnotationStylesTest, RawValuesMatchExactly) {
    EXPECT_EQ(fromRaw<ShapeKind>(QStringLiteral("矩形")), ShapeKind::rectangle);
    EXPECT_EQ(fromRaw<SpotlightShape>(QStringLiteral("矩形")), SpotlightShape::rectangle);
    // The same word gives circle for a counter but ellipse for a spotlight, so the enum type must
    // be chosen correctly before the lookup.
    EXPECT_EQ(fromRaw<CounterShape>(QStringLiteral("圆形")), CounterShape::circle);
    EXPECT_EQ(fromRaw<SpotlightShape>(QStringLiteral("圆形")), SpotlightShape::ellipse);
    // The bare word is refused. As the next line shows, a bracketed suffix can be part of the
    // stored text.
    EXPECT_EQ(fromRaw<RulerSubMode>(QStringLiteral("手动")), std::nullopt);
    EXPECT_EQ(fromRaw<RulerSubMode>(QStringLiteral("纵向 (3)")), RulerSubMode::smartVertical);
    EXPECT_EQ(fromRaw<ArrowHeadStyle>(QStringLiteral("双箭头")), ArrowHeadStyle::doubleHeaded);
    EXPECT_EQ(fromRaw<BlurEraseDragScope>(QStringLiteral("仅处理文字")), BlurEraseDragScope::textOnly);
    EXPECT_EQ(rawValue(LineDashStyle::dotted), QStringLiteral("点状线"));
    EXPECT_EQ(rawValue(ArrowBodyStyle::uniform), QStringLiteral("等宽线条"));

    constexpr auto modes = allCases<BlurEraseMode>();
    // Copied into vectors so that one comparison checks both the members and their order.
    EXPECT_EQ((std::vector(modes.begin(), modes.end())),
              (std::vector{BlurEraseMode::pixelate, BlurEraseMode::blur, BlurEraseMode::erase, BlurEraseMode::opaque}));
    EXPECT_FALSE(RulerSubModes::isSmartEdge(RulerSubMode::manual));
    EXPECT_TRUE(RulerSubModes::isSmartEdge(RulerSubMode::smartHorizontal));
    EXPECT_TRUE(RulerSubModes::isSmartEdge(RulerSubMode::smartVertical));
}

TEST(AnnotationStylesTest, RulerScaleFactorIsIntegral) {
    EXPECT_EQ(RulerScaleFactors::fromRaw(0), std::nullopt);
    // An unsupported factor is refused and not rounded to the nearest one.
    EXPECT_EQ(RulerScaleFactors::fromRaw(3), std::nullopt);
    EXPECT_EQ(RulerScaleFactors::fromRaw(2), RulerScaleFactor::x2);
    EXPECT_EQ(RulerScaleFactors::rawValue(RulerScaleFactor::x2), 2);
    EXPECT_EQ(RulerScaleFactors::label(RulerScaleFactor::x1), QStringLiteral("1x (px)"));
    EXPECT_EQ(RulerScaleFactors::label(RulerScaleFactor::x2), QStringLiteral("2x (pt)"));
}

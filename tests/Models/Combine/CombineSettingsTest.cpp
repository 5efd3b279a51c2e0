/*
 * Fixes the default values of the combine settings, the stored texts of their enums, and the size
 * an item reports after turns and flips.
 */
#include "Models/Combine/CombineItem.h"
#include "Models/Combine/CombineSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(CombineSettingsTest, DefaultsAndEnumTexts) {
    const CombineSettings s;
    EXPECT_EQ(s.direction, CombineDirection::vertical);
    EXPECT_EQ(s.columns, 2);
    EXPECT_EQ(s.sizeMode, CombineSizeMode::referenceFirst);
    EXPECT_EQ(s.customPrimarySize, 1200);
    EXPECT_EQ(s.customTileHeight, 1200);
    EXPECT_EQ(s.alignment, CombineAlignment::center);
    EXPECT_EQ(s.spacing, 12);
    EXPECT_EQ(s.background, RGBAColor::white());
    EXPECT_EQ(s.titleTextSize, 36);
    EXPECT_EQ(s.titleTextColor, RGBAColor::black());

    // The stored text is the Chinese label, so the enumerator's own name is not accepted and gives
    // no value.
    EXPECT_EQ(fromRaw<CombineSizeMode>(u"以首张为准"), CombineSizeMode::referenceFirst);
    EXPECT_EQ(fromRaw<CombineSizeMode>(u"referenceFirst"), std::nullopt);
    EXPECT_EQ(rawValue(CombineDirection::tile), QStringLiteral("网格拼图"));
    EXPECT_EQ(systemImage(CombineDirection::horizontal), QStringLiteral("rectangle.split.2x1"));
    EXPECT_EQ(allCases<CombineAlignment>().size(), 3u);
}

// Equality compares the title text even while the title is switched off, so editing it still
// counts as a change.
TEST(CombineSettingsTest, DisabledTitleTextStillCountsAsAChange) {
    CombineSettings a;
    CombineSettings b;
    b.titleText = QStringLiteral("x");
    EXPECT_FALSE(b.titleTextEnabled);
    EXPECT_NE(a, b);
}

TEST(CombineItemTest, OddTurnsSwapTheSidesAndFlipsDoNot) {
    CombineItem item;
    // The sides differ, so a swap shows up in the size.
    item.image = QImage(400, 300, QImage::Format_RGBA8888_Premultiplied);
    const struct {
        int turns;
        bool flip;
        // Turns are not limited to 0 to 3. In C++ -1 % 2 is -1, so a test for a remainder of 1
        // would miss the case of -1, which must give 300 by 400.
        QSizeF size;
    } cases[] = {{0, false, {400, 300}}, {1, false, {300, 400}},  {2, true, {400, 300}},
                 {3, false, {300, 400}}, {-1, false, {300, 400}}, {-2, true, {400, 300}}};
    for (const auto& c : cases) {
        item.quarterTurns = c.turns;
        item.flipHorizontal = item.flipVertical = c.flip;
        EXPECT_EQ(item.orientedPixelSize(), c.size) << c.turns;
    }
}

}  // namespace

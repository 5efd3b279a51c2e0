/*
 * Checks the crop ratio, picker choices, titles and collage canvas size that belong to an aspect
 * preset. Ratios and sizes are optional: an empty result means the preset fixes none.
 */
#include "Models/AspectPreset.h"

#include <gtest/gtest.h>

namespace {

TEST(AspectPresetTest, CropRatios) {
    // A height of zero gives 1.0, which avoids dividing by zero.
    EXPECT_EQ(AspectPresets::cropRatio(AspectPreset::original, 1920, 0, 0, 0), 1.0);
    EXPECT_EQ(AspectPresets::cropRatio(AspectPreset::original, 1920, 1080, 0, 0), 1920.0 / 1080.0);
    // Custom uses the last two numbers and ignores the 10 by 10 image: 3 and 2 give 1.5, while a
    // zero in the pair gives no ratio.
    EXPECT_EQ(AspectPresets::cropRatio(AspectPreset::custom, 10, 10, 0, 3), std::nullopt);
    EXPECT_EQ(AspectPresets::cropRatio(AspectPreset::custom, 10, 10, 3, 2), 1.5);
    EXPECT_EQ(AspectPresets::cropRatio(AspectPreset::free, 10, 10, 3, 2), std::nullopt);
    EXPECT_EQ(AspectPresets::cropRatio(AspectPreset::ratio9x16, 10, 10, 0, 0), 9.0 / 16.0);
}

// One type serves both pickers: each offers its own choices, and every title reads back.
TEST(AspectPresetTest, EachPickerOffersItsOwnChoicesAndTitlesReadBack) {
    EXPECT_EQ(AspectPresets::crop.size(), 12u);
    EXPECT_EQ(AspectPresets::crop.front(), AspectPreset::free);
    EXPECT_EQ(AspectPresets::collage.size(), 9u);
    EXPECT_EQ(AspectPresets::collage.front(), AspectPreset::square);
    EXPECT_EQ(fromRaw<AspectPreset>(u"自定义"), AspectPreset::custom);
    EXPECT_EQ(fromRaw<AspectPreset>(u"A4 竖版"), AspectPreset::a4Portrait);
    EXPECT_EQ(rawValue(AspectPreset::ratio16x9), QStringLiteral("16:9"));
    // Covers the full enumeration, so a new preset without a unique title fails here.
    for (const AspectPreset preset : allCases<AspectPreset>())
        EXPECT_EQ(fromRaw<AspectPreset>(rawValue(preset)), preset);
}

TEST(AspectPresetTest, CollageCanvasSizes) {
    EXPECT_EQ(AspectPresets::collageCanvasSize(AspectPreset::square), QSize(2000, 2000));
    // 1440 / 2560 is exactly 9 / 16.
    EXPECT_EQ(AspectPresets::collageCanvasSize(AspectPreset::ratio9x16), QSize(1440, 2560));
    EXPECT_EQ(AspectPresets::collageCanvasSize(AspectPreset::a4Portrait), QSize(1754, 2480));
    EXPECT_EQ(AspectPresets::collageCanvasSize(AspectPreset::custom), std::nullopt);
}

}  // namespace

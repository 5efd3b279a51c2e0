/*
 * Checks the backdrop settings, above all how a custom gradient survives a change of style.
 * Applying a preset first stores the custom gradient in savedCustom and then overwrites the live
 * gradient fields. Choosing the gradient style later brings the custom one back if there is one,
 * and otherwise keeps the current preset. The other tests cover the defaults, reversing a
 * gradient, and how background pictures are compared.
 */
#include "Models/Editor/BackdropConfig.h"

#include <gtest/gtest.h>

namespace {
const RGBAColor colourA{0.1, 0.2, 0.3, 1};
const RGBAColor colourB{0.7, 0.6, 0.5, 1};

BackdropConfig customGradient() {
    BackdropConfig config;
    config.styleKind = BackdropStyleKind::customGradient;
    config.gradientStart = colourA;
    config.gradientEnd = colourB;
    config.gradientAngle = 100;
    return config;
}

// Throws on an unknown id, because there is no fallback to return. GoogleTest reports the
// exception as a failure of the running test.
const BackdropGradientPreset& preset(const char* id) {
    for (const auto& p : BackdropGradientPreset::all()) {
        if (p.id == QLatin1String(id)) return p;
    }
    throw std::runtime_error("no preset");
}
}  // namespace

TEST(BackdropConfigTest, Defaults) {
    const BackdropConfig config;
    EXPECT_FALSE(config.isEnabled);
    EXPECT_EQ(config.presetID, QStringLiteral("ocean"));
    EXPECT_EQ(config.gradientStart, (RGBAColor{0.16, 0.48, 0.96, 1}));
    EXPECT_EQ(config.gradientEnd, (RGBAColor{0.44, 0.24, 0.92, 1}));
    EXPECT_EQ(BackdropGradientPreset::all().size(), 10u);
    EXPECT_EQ(preset("slate").angle, 145);
    EXPECT_EQ(BackdropAspectPresets::ratio(BackdropAspectPreset::automatic), std::nullopt);
    EXPECT_EQ(BackdropAspectPresets::ratio(BackdropAspectPreset::ratio3x2), 1.5);
}

TEST(BackdropConfigTest, ApplyPresetSavesCustomGradient) {
    BackdropConfig config = customGradient();
    config.applyPreset(preset("sunset"));
    // Must stop the test here, because the next lines read through the optional.
    ASSERT_TRUE(config.savedCustom);
    EXPECT_EQ(config.savedCustom->start, colourA);
    EXPECT_EQ(config.savedCustom->angle, 100);
    EXPECT_EQ(config.presetID, QStringLiteral("sunset"));
    EXPECT_EQ(config.styleKind, BackdropStyleKind::presetGradient);
    EXPECT_EQ(config.gradientStart, preset("sunset").start);
}

TEST(BackdropConfigTest, ChoosingGradientAgainRestoresCustom) {
    BackdropConfig config = customGradient();
    config.selectStyle(BackdropStyleKind::solid);
    // Asks for the preset style but expects the custom one: the earlier gradient takes precedence
    // over the preset, with its colours and its angle of 100.
    config.selectStyle(BackdropStyleKind::presetGradient);
    EXPECT_EQ(config.styleKind, BackdropStyleKind::customGradient);
    EXPECT_EQ(config.gradientStart, colourA);
    EXPECT_EQ(config.gradientAngle, 100);

    // No custom gradient was ever made here, so there is nothing to restore and mint stays in
    // place.
    BackdropConfig mint;
    mint.applyPreset(preset("mint"));
    mint.selectStyle(BackdropStyleKind::presetGradient);
    EXPECT_EQ(mint.presetID, QStringLiteral("mint"));
    EXPECT_EQ(mint.gradientStart, preset("mint").start);
}

TEST(BackdropConfigTest, ReverseAndPictureIdentity) {
    BackdropConfig config;
    // Swaps the two colours, so the default end becomes the start. The style turns custom, while
    // the preset id stays at ocean and nothing is stored in savedCustom.
    config.reverseGradient();
    EXPECT_EQ(config.gradientStart, (RGBAColor{0.44, 0.24, 0.92, 1}));
    EXPECT_EQ(config.styleKind, BackdropStyleKind::customGradient);
    EXPECT_EQ(config.presetID, QStringLiteral("ocean"));
    EXPECT_FALSE(config.savedCustom);

    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    BackdropConfig a, b;
    a.backgroundImage = picture;
    // copy() duplicates the pixels into a new image. The configs differ although the pictures look
    // the same, so comparison goes by shared image data and not by content.
    b.backgroundImage = picture.copy();
    EXPECT_NE(a, b);
    // Plain assignment shares the image data, which makes the two configs equal.
    b.backgroundImage = a.backgroundImage;
    EXPECT_EQ(a, b);
}

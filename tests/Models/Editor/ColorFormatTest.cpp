/*
 * Checks the text a sampled pixel gives in each colour format against one table of 8-bit pixels.
 * The table runs twice, once in the current locale and once with German numbers in force, so a
 * decimal comma in the output would show. The last case covers stored format names, their order,
 * the conversion to a colour with fractional channels, and equality.
 */
#include "Models/Editor/ColorFormat.h"
#include "Models/Editor/SampledPixelColor.h"

#include "support/GermanNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Colour channels are not multiplied by alpha: red 255 at alpha 128 still prints as #FF0000.
struct Pixel {
    quint8 r, g, b, a;
};

// The text must match to the character. Alpha 255 is written as 1 in rgba and left out of the
// SwiftUI text, while alpha 254 rounds to 1.00 and keeps its decimals. For hsl, (255, 0, 1) has a
// hue of about 359.8, which rounds to 360 and is not wrapped to 0.
struct Row {
    Pixel pixel;
    ColorFormat format;
    const char* text;
};

// Worked values and edge cases of every format.
const Row rows[] = {
    {{26, 43, 60, 255}, ColorFormat::hexHash, "#1A2B3C"},
    {{26, 43, 60, 255}, ColorFormat::hexPlain, "1A2B3C"},
    {{26, 43, 60, 255}, ColorFormat::rgb, "rgb(26, 43, 60)"},
    {{26, 43, 60, 255}, ColorFormat::rgba, "rgba(26, 43, 60, 1)"},
    {{26, 43, 60, 255}, ColorFormat::rgbFloat, "0.10, 0.17, 0.24"},
    {{26, 43, 60, 255}, ColorFormat::hsl, "hsl(210, 40%, 17%)"},
    {{26, 43, 60, 255}, ColorFormat::swiftUI, "Color(red: 0.10, green: 0.17, blue: 0.24)"},
    {{255, 0, 0, 128}, ColorFormat::hexHash, "#FF0000"},
    {{255, 0, 0, 128}, ColorFormat::rgb, "rgb(255, 0, 0)"},
    {{255, 0, 0, 128}, ColorFormat::rgba, "rgba(255, 0, 0, 0.50)"},
    {{255, 0, 0, 128}, ColorFormat::rgbFloat, "1.00, 0.00, 0.00"},
    {{255, 0, 0, 128}, ColorFormat::hsl, "hsl(0, 100%, 50%)"},
    {{255, 0, 0, 128}, ColorFormat::swiftUI, "Color(red: 1.00, green: 0.00, blue: 0.00, opacity: 0.50)"},
    {{200, 100, 50, 64}, ColorFormat::hexHash, "#C86432"},
    {{200, 100, 50, 64}, ColorFormat::rgba, "rgba(200, 100, 50, 0.25)"},
    {{200, 100, 50, 64}, ColorFormat::rgbFloat, "0.78, 0.39, 0.20"},
    {{200, 100, 50, 64}, ColorFormat::hsl, "hsl(20, 60%, 49%)"},
    {{200, 100, 50, 64}, ColorFormat::swiftUI, "Color(red: 0.78, green: 0.39, blue: 0.20, opacity: 0.25)"},
    {{128, 128, 128, 255}, ColorFormat::hsl, "hsl(0, 0%, 50%)"},
    {{255, 0, 1, 255}, ColorFormat::hsl, "hsl(360, 100%, 50%)"},
    {{0, 128, 255, 255}, ColorFormat::hsl, "hsl(210, 100%, 50%)"},
    {{50, 200, 100, 255}, ColorFormat::hsl, "hsl(140, 60%, 49%)"},
    {{255, 255, 255, 0}, ColorFormat::rgba, "rgba(255, 255, 255, 0.00)"},
    {{255, 255, 255, 0}, ColorFormat::swiftUI, "Color(red: 1.00, green: 1.00, blue: 1.00, opacity: 0.00)"},
    {{255, 255, 255, 0}, ColorFormat::hexHash, "#FFFFFF"},
    {{255, 255, 255, 0}, ColorFormat::hexPlain, "FFFFFF"},
    {{1, 2, 3, 254}, ColorFormat::rgba, "rgba(1, 2, 3, 1.00)"},
    {{171, 205, 239, 255}, ColorFormat::hexHash, "#ABCDEF"},
    {{1, 2, 3, 255}, ColorFormat::hexPlain, "010203"},
};

void expectRows() {
    for (const Row& row : rows) {
        const SampledPixelColor sample{row.pixel.r, row.pixel.g, row.pixel.b, row.pixel.a, 3, 4};
        EXPECT_EQ(sample.formatted(row.format), QString::fromUtf8(row.text)) << row.text;
    }
}

}  // namespace

TEST(ColorFormatTest, TextsOfEveryFormat) { expectRows(); }

TEST(ColorFormatTest, TextsIgnoreAGermanLocale) {
    // Must outlive expectRows below, so that the rows are formatted while German numbers are in
    // force.
    const GermanNumbers german;
    if (!german.active()) GTEST_SKIP() << "no German locale could be made";
    char printed[16];
    // snprintf follows the C locale, so a comma here proves the switch took effect; without that
    // proof the rows could pass without testing anything.
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5");  // the trap is live
    expectRows();
}

TEST(ColorFormatTest, RawValuesAndSample) {
    EXPECT_EQ(fromRaw<ColorFormat>(QStringLiteral("HEX 无#")), ColorFormat::hexPlain);
    // Names match exactly, including the space.
    EXPECT_EQ(fromRaw<ColorFormat>(QStringLiteral("HEX无#")), std::nullopt);
    constexpr auto formats = allCases<ColorFormat>();
    EXPECT_EQ(formats.front(), ColorFormat::hexHash);
    EXPECT_EQ(formats.back(), ColorFormat::swiftUI);
    const SampledPixelColor sample{255, 0, 51, 102, 7, 9};
    // 51 / 255 is 0.2 and 102 / 255 is 0.4.
    EXPECT_EQ(sample.rgbaColor(), (RGBAColor{1, 0, 0.2, 0.4}));
    // Same colour, different last field: equality covers more than the colour.
    EXPECT_NE(sample, (SampledPixelColor{255, 0, 51, 102, 7, 10}));
}

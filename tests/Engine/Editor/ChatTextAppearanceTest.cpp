/*
 * Checks the small signature taken from a piece of an image: its background colour packed into 12
 * bits, and whether it holds coloured ink. Sampling gives no value for a box off the image or for
 * an ARGB32 image, so callers must test the result. Distances compare two packed backgrounds.
 */
#include "Engine/Editor/ChatTextAppearance.h"

#include <QPainter>

#include <array>

#include <gtest/gtest.h>

namespace {

QImage filled(int width, int height, QColor color) {
    // The sampling tests need this layout; the same picture in ARGB32 is refused.
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

}  // namespace

TEST(ChatTextAppearanceTest, SignatureOfGeneratedRectangles) {
    struct Case {
        const char* what;
        QColor background;
        QColor ink;
        QRect inkRect;
        QRectF sampled;
        std::optional<ChatTextAppearance> expected;
    };
    const QRectF whole(0, 0, 48, 24);
    // The background keeps the upper four bits of each channel: 0x12, 0x34, 0x56 become 0x135,
    // white 4095 and (240, 0, 0) 3840. Ink counts as coloured at 192 of 1152 pixels but not at 25,
    // nor when its red is only 32 away from the background's.
    const Case cases[] = {
        {"off the image", Qt::white, Qt::black, {}, QRectF(60, 60, 10, 10), std::nullopt},
        {"one pixel", QColor(0x12, 0x34, 0x56), Qt::black, {}, QRectF(3, 3, 1, 1), ChatTextAppearance{0x135, false}},
        {"black text on white", Qt::white, Qt::black, QRect(4, 4, 12, 16), whole, ChatTextAppearance{4095, false}},
        {"red text on white", Qt::white, QColor(255, 0, 0), QRect(4, 4, 12, 16), whole, ChatTextAppearance{4095, true}},
        {"a few red pixels", Qt::white, QColor(255, 0, 0), QRect(0, 0, 5, 5), whole, ChatTextAppearance{4095, false}},
        {"saturated but close to the background", QColor(240, 0, 0), QColor(208, 0, 0), QRect(0, 0, 10, 24), whole,
         ChatTextAppearance{3840, false}},
    };
    for (const Case& c : cases) {
        QImage image = filled(48, 24, c.background);
        // The temporary painter ends with this statement, so the ink is in the image before it is
        // sampled.
        if (!c.inkRect.isNull()) QPainter(&image).fillRect(c.inkRect, c.ink);
        EXPECT_EQ(ChatTextAppearance::sample(c.sampled, image), c.expected) << c.what;
    }
}

TEST(ChatTextAppearanceTest, RefusesOtherPixelLayouts) {
    const QImage argb = filled(10, 10, Qt::white).convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(ChatTextAppearance::sample(QRectF(0, 0, 10, 10), argb));
}

TEST(ChatTextAppearanceTest, Distance) {
    // The distance adds up the differences of the three 4-bit channels: 15 + 15 + 15 = 45 from
    // white to black, and 0 + 15 + 15 = 30 below.
    EXPECT_EQ(ChatTextAppearance::distance(4095, 0), 45);
    EXPECT_EQ(ChatTextAppearance::distance(0x3A7, 0x3A7), 0);
    EXPECT_EQ(ChatTextAppearance::distance(0xF00, 0xFFF), 30);
}

// Grey text smoothed by sub-pixels (Xft's rgb order): every stroke fringed reddish on its left and
// bluish on its right. Counted as coloured ink, a message line in a bubble was taken for a name in
// coloured ink; the fringes are no colour. Real colour in the same pattern still is.
TEST(ChatTextAppearanceTest, SubpixelFringesAreNoColouredInk) {
    struct Case {
        const char* what;
        std::array<QRgb, 3> strokes;
        bool coloured;
    };
    // Over one stroke the fringed pixels average to about (102, 99, 99), nearly grey, while the
    // orange ones average to about (223, 135, 109).
    const Case cases[] = {
        {"black text, sub-pixel fringes", {qRgb(251, 208, 127), qRgb(46, 4, 0), qRgb(8, 84, 170)}, false},
        {"orange text, grey smoothing", {qRgb(230, 160, 140), qRgb(208, 84, 47), qRgb(230, 160, 140)}, true},
    };
    for (const Case& c : cases) {
        QImage image = filled(48, 24, Qt::white);
        // Strokes fill 8 of 24 rows, so white stays the most frequent colour and the background
        // remains 4095.
        for (int y = 8; y < 16; ++y) {
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, c.strokes[std::size_t(x % 3)]);
        }
        const auto appearance = ChatTextAppearance::sample(QRectF(0, 0, 48, 24), image);
        ASSERT_TRUE(appearance) << c.what;
        EXPECT_EQ(appearance->background, 4095) << c.what;
        EXPECT_EQ(appearance->hasColoredInk, c.coloured) << c.what;
    }
}

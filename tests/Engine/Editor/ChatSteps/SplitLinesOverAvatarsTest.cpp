#include "Engine/Editor/ChatSteps/SplitLinesOverAvatars.h"

#include <QPainter>
#include <QUuid>

#include <gtest/gtest.h>

// A name's line box running over the avatar beside it is cut at the avatar's side; emoji in a
// message and text lying on a picture are left alone.
TEST(SplitLinesOverAvatarsTest, CutsANamesBoxAtItsAvatar) {
    struct Case {
        const char* what;
        QRectF line;
        QRectF square;
        QRectF expected;
    };
    const Case cases[] = {
        // As a desktop group chat gave it: 「林晓」 found as one line with bits of its avatar's rim.
        {"name starting on its avatar", {16, 491, 77, 29}, {20, 496, 36, 36}, {57, 491, 36, 29}},
        {"one's own avatar at the line's end", {780, 300, 150, 24}, {900, 296, 36, 36}, {780, 300, 119, 24}},
        {"phone: rounded square, large name", {40, 405, 300, 50}, {37, 408, 120, 120}, {158, 405, 182, 50}},
        // A phone's round avatar read with the name beside it: the line as tall as the picture.
        {"phone: name read with the whole avatar", {51, 662, 244, 130}, {56, 665, 124, 124}, {181, 662, 114, 130}},
        // A dark phone chat: 「陈静」 read with the right edge of the striped avatar beside it.
        {"name starting on the avatar's last stripe", {168, 1450, 118, 49}, {55, 1439, 122, 121}, {178, 1450, 108, 49}},
        {"one's own avatar, the line ending well into it",
         {700, 300, 240, 40},
         {900, 296, 120, 120},
         {700, 300, 199, 40}},
        {"emoji beginning a message", {245, 504, 418, 76}, {260, 513, 56, 56}, {245, 504, 418, 76}},
        {"emoji no taller than the message line", {80, 200, 200, 30}, {80, 202, 26, 26}, {80, 200, 200, 30}},
        {"an initial lying on the avatar", {26, 504, 20, 22}, {20, 496, 36, 36}, {26, 504, 20, 22}},
        {"a line below the avatar's rows", {16, 540, 77, 20}, {20, 496, 36, 36}, {16, 540, 77, 20}},
        {"a name beside the avatar, clear of it", {63, 496, 40, 18}, {20, 496, 36, 36}, {63, 496, 40, 18}},
        // A centred title 「李雷」 whose first glyph was found as a square.
        {"a title's large glyph", {461, 18, 37, 22}, {459, 16, 26, 25}, {461, 18, 37, 22}},
    };
    const QRectF scope(0, 0, 960, 784);
    QImage blank(960, 784, QImage::Format_RGBA8888_Premultiplied);
    blank.fill(Qt::white);
    for (const Case& c : cases) {
        const std::vector<DetectedTextLine> lines{{QUuid::createUuid(), QStringLiteral("林晓"), c.line}};
        const std::vector<DetectedTextLine> split = ChatSteps::splitLinesOverAvatars(lines, {c.square}, scope, blank);
        ASSERT_EQ(split.size(), 1u) << c.what;
        EXPECT_EQ(split[0].rect, c.expected) << c.what;
        EXPECT_EQ(split[0].id, lines[0].id) << c.what;
        EXPECT_EQ(split[0].text, lines[0].text) << c.what;
    }
}

// A name read together with the whole avatar beside it took the avatar's height: cut off the
// avatar, its rows are those of its own ink again, and so is its cut side, the name's first glyph
// and not the avatar's side (with a line's margins); the side away from the avatar stays.
TEST(SplitLinesOverAvatarsTest, ACutLineTakesItsInksRowsAndCutSide) {
    struct Case {
        const char* what;
        QRect avatar, ink;
        QRectF line;
        double left, right;
    };
    const Case cases[] = {
        {"a sender's avatar at the left", {10, 10, 120, 120}, {150, 16, 60, 24}, {8, 8, 220, 124}, 150 - 2.88, 228},
        {"one's own avatar at the right", {830, 10, 120, 120}, {700, 16, 60, 24}, {690, 8, 262, 124}, 690, 760 + 2.88},
    };
    for (const Case& c : cases) {
        QImage image(960, 140, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(237, 237, 237));
        {
            QPainter painter(&image);
            painter.fillRect(c.avatar, QColor(150, 90, 190));
            painter.fillRect(c.ink, QColor(40, 40, 40));
        }
        const std::vector<DetectedTextLine> lines{{QUuid::createUuid(), QStringLiteral("张伟"), c.line}};
        const auto split = ChatSteps::splitLinesOverAvatars(lines, {QRectF(c.avatar)}, QRectF(image.rect()), image);
        ASSERT_EQ(split.size(), 1u) << c.what;
        const QRectF& r = split[0].rect;
        EXPECT_NEAR(r.left(), c.left, 0.01) << c.what;
        EXPECT_NEAR(r.right(), c.right, 0.01) << c.what;
        EXPECT_NEAR(r.top(), 16 - 3.36, 0.01) << c.what;
        EXPECT_NEAR(r.bottom(), 40 + 3.36, 0.01) << c.what;
    }
}

// A name in a conversation list whose first character 陈 was found as a square taller than the
// line's box: the glyphs after it are as high, it is no picture and the name stays whole.
TEST(SplitLinesOverAvatarsTest, AGlyphFoundAsASquareCutsNothing) {
    QImage image(960, 100, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(230, 230, 230));
    {
        QPainter painter(&image);
        painter.fillRect(QRect(68, 20, 18, 17), QColor(30, 30, 30));
        painter.fillRect(QRect(90, 20, 18, 17), QColor(30, 30, 30));
        painter.fillRect(QRect(112, 21, 16, 16), QColor(30, 30, 30));
    }
    const std::vector<DetectedTextLine> lines{{QUuid::createUuid(), QStringLiteral("陈思远"), QRectF(66, 18, 64, 21)}};
    const auto split = ChatSteps::splitLinesOverAvatars(lines, {QRectF(65, 15, 24, 24)}, QRectF(image.rect()), image);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].rect, lines[0].rect);
}

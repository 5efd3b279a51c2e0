#include "Engine/Editor/ChatSteps/SplitLinesOverAvatars.h"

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
        {"one's own avatar at the line's end", {700, 300, 120, 24}, {786, 296, 36, 36}, {700, 300, 85, 24}},
        {"phone: rounded square, large name", {40, 405, 300, 50}, {37, 408, 120, 120}, {158, 405, 182, 50}},
        {"emoji no taller than the message line", {80, 200, 200, 30}, {80, 202, 26, 26}, {80, 200, 200, 30}},
        {"an initial lying on the avatar", {26, 504, 20, 22}, {20, 496, 36, 36}, {26, 504, 20, 22}},
        {"a line below the avatar's rows", {16, 540, 77, 20}, {20, 496, 36, 36}, {16, 540, 77, 20}},
        {"a name beside the avatar, clear of it", {63, 496, 40, 18}, {20, 496, 36, 36}, {63, 496, 40, 18}},
    };
    for (const Case& c : cases) {
        const std::vector<DetectedTextLine> lines{{QUuid::createUuid(), QStringLiteral("林晓"), c.line}};
        const std::vector<DetectedTextLine> split = ChatSteps::splitLinesOverAvatars(lines, {c.square});
        ASSERT_EQ(split.size(), 1u) << c.what;
        EXPECT_EQ(split[0].rect, c.expected) << c.what;
        EXPECT_EQ(split[0].id, lines[0].id) << c.what;
        EXPECT_EQ(split[0].text, lines[0].text) << c.what;
    }
}

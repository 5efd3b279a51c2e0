#include "Engine/Editor/ChatSteps/AvatarsReadAsCharacters.h"

#include <gtest/gtest.h>

// A picture read as one character is taken as an avatar where taken avatars of its size say one
// stands; a glyph, an emoji or a sticker in a message is not.
TEST(AvatarsReadAsCharactersTest, TakesAPictureReadAsACharacterWhereAvatarsStand) {
    struct Case {
        const char* what;
        QRectF scope;
        QRectF square;
        QRectF line;
        std::vector<QRectF> taken;
        bool expected;
    };
    // A phone group chat (1170 wide, avatars 120 pixels 60 from either side) and a desktop one
    // (960 wide, avatars 36 pixels 20 from either side); taken boxes are the shapes grown by 2.
    const QRectF phone(0, 0, 1170, 2532);
    const QRectF desktop(0, 0, 960, 784);
    const QRectF sender(58, 598, 124, 124);
    const QRectF sender2(58, 998, 124, 124);
    const Case cases[] = {
        // As the dark phone group chat gave it: one's own portrait beside a photo read as 「和」.
        {"own portrait at the right, a sender's avatar at the left",
         phone,
         {990, 1400, 120, 120},
         {996, 1404, 110, 112},
         {sender},
         true},
        {"own avatar, the line a bit wider than the picture",
         phone,
         {990, 1400, 120, 120},
         {980, 1398, 138, 124},
         {sender},
         true},
        {"a sender's initial in a column of two taken",
         phone,
         {60, 1800, 120, 120},
         {66, 1806, 104, 108},
         {sender, sender2},
         true},
        {"desktop: own avatar mirrored",
         desktop,
         {904, 400, 36, 36},
         {906, 402, 32, 33},
         {QRectF(18, 98, 40, 40)},
         true},
        // As the dark desktop group chat gave it: a sender's portrait read as 「人」, one's own
        // avatars taken at the right.
        {"desktop: a sender's portrait mirroring one's own avatar",
         desktop,
         {19, 282, 36, 36},
         {16, 290, 42, 31},
         {QRectF(902, 98, 42, 42)},
         true},
        // Text goes on past its first glyph.
        {"a line running on past the square", phone, {990, 1400, 120, 120}, {700, 1404, 410, 112}, {sender}, false},
        {"no avatar taken at all", phone, {990, 1400, 120, 120}, {996, 1404, 110, 112}, {}, false},
        {"one taken in its column is not a column", phone, {60, 1800, 120, 120}, {66, 1806, 104, 108}, {sender}, false},
        {"of another size than the taken ones", phone, {1030, 1400, 80, 80}, {1032, 1402, 76, 76}, {sender}, false},
        // A sticker beside one's own avatar: at the right, but not as far from the side as a
        // sender's avatar from the left.
        {"desktop: a sticker beside one's own avatar",
         desktop,
         {858, 400, 36, 36},
         {860, 402, 32, 33},
         {QRectF(18, 98, 40, 40)},
         false},
        {"an emoji in a message, away from the sides",
         phone,
         {500, 1400, 120, 120},
         {500, 1400, 120, 120},
         {sender},
         false},
        {"not square: a wide glyph", phone, {990, 1400, 120, 70}, {990, 1400, 120, 70}, {sender}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatSteps::avatarReadAsCharacter(c.square, c.line, c.scope, c.taken), c.expected) << c.what;
    }
}

/*
 * Pins how chat identities are read from stored text, what makes two regions equal, and how much
 * two rectangles must overlap to count as repeats. The cases are independent and share no state.
 */
#include "Models/Editor/ChatRegion.h"

#include <gtest/gtest.h>

TEST(ChatRegionTest, IdentityRawValues) {
    EXPECT_EQ(fromRaw<ChatIdentity>(u"头像"), ChatIdentity::avatar);
    EXPECT_EQ(fromRaw<ChatIdentity>(u"昵称"), ChatIdentity::name);
    EXPECT_EQ(fromRaw<ChatIdentity>(u"会话标题"), ChatIdentity::title);
    // The match is on the stored Chinese text, so an English spelling yields no value.
    EXPECT_EQ(fromRaw<ChatIdentity>(u"Avatar"), std::nullopt);
    const auto cases = allCases<ChatIdentity>();
    EXPECT_EQ(std::vector(cases.begin(), cases.end()),
              (std::vector{ChatIdentity::avatar, ChatIdentity::name, ChatIdentity::title}));
}

TEST(ChatRegionTest, EqualityIsFieldByField) {
    const ChatRegion region{
        QUuid::createUuid(), ChatIdentity::name, QRectF(1, 2, 3, 4), std::nullopt, false, true, false};
    ChatRegion pending = region;
    pending.pending = true;
    ChatRegion otherID = region;
    otherID.id = QUuid::createUuid();
    ChatRegion emptyText = region;
    // An optional holding a null string is still engaged, so empty text differs from having no
    // text.
    emptyText.text = QString();
    EXPECT_EQ(region, ChatRegion(region));
    EXPECT_NE(region, pending);
    EXPECT_NE(region, otherID);
    EXPECT_NE(region, emptyText);
}

TEST(ChatRegionTest, RepeatNeedsSeventyTwoPercentOfTheLargerArea) {
    struct Case {
        QRectF a;
        QRectF b;
        bool repeats;
    };
    const Case cases[] = {
        {QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10), true},
        {QRectF(0, 0, 10, 10), QRectF(0, 2.8, 10, 10), true},    // 72 %
        {QRectF(0, 0, 10, 10), QRectF(0, 2.9, 10, 10), false},   // 71 %
        {QRectF(0, 0, 10, 10), QRectF(1, 1, 8, 8), false},       // inside, but 64 % of the larger
        {QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10), false},    // touching
        {QRectF(10, 10, -10, -10), QRectF(0, 0, 10, 10), true},  // negative sizes read standardised
    };
    for (const Case& c : cases) {
        // Moving a 10 × 10 square down by 2.8 leaves 10 × 7.2 = 72 of 100 shared, which still
        // counts.
        EXPECT_EQ(ChatRegions::repeats(c.a, c.b), c.repeats) << c.a.y() << " " << c.b.y();
        // Measuring against the larger area makes the order irrelevant; against the smaller one,
        // the enclosed 8 × 8 square would score 100 %.
        EXPECT_EQ(ChatRegions::repeats(c.b, c.a), c.repeats);
    }
}

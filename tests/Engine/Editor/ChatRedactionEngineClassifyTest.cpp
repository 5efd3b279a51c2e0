#include "Engine/Editor/ChatRedactionEngine.h"

#include "support/ChatTestImages.h"

#include <gtest/gtest.h>

using namespace ChatTestImages;

namespace {

DetectedTextLine line(const QString& text, QRectF rect) { return {QUuid::createUuid(), text, rect}; }

struct Found {
    ChatIdentity kind;
    bool selected;
    QString text;

    friend bool operator==(const Found&, const Found&) = default;
    friend void PrintTo(const Found& f, std::ostream* os) {
        *os << (f.kind == ChatIdentity::avatar ? "avatar"
                : f.kind == ChatIdentity::name ? "name"
                                               : "title")
            << ' ' << (f.selected ? "selected" : "pending") << ' ' << f.text.toStdString();
    }
};

std::vector<Found> summary(const std::vector<ChatRegion>& regions) {
    std::vector<Found> result;
    for (const ChatRegion& r : regions) {
        EXPECT_EQ(r.pending, !r.selected);
        EXPECT_FALSE(r.isManual);
        result.push_back({r.kind, r.selected, r.text.value_or(QString())});
    }
    return result;
}

// A white 750 × 1334 chat: three avatars down the left, each with a name and a message beside it,
// and a centred title.
struct Chat {
    QImage image = filled(750, 1334);
    QRectF scope{0, 0, 750, 1334};
    std::vector<QRectF> squares;
    std::vector<DetectedTextLine> lines;

    explicit Chat(bool withMessages) {
        const QString names[] = {QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol")};
        for (int i = 0; i < 3; ++i) {
            const QRectF square(20, 200 + 250 * i, 80, 80);
            fillRect(image, square, QColor(200, 80, 40));
            squares.push_back(square);
            lines.push_back(line(names[i], QRectF(115, square.top(), 120, 30)));
            if (withMessages)
                lines.push_back(line(QStringLiteral("see you at ten"), QRectF(115, square.top() + 40, 300, 36)));
        }
        lines.push_back(line(QStringLiteral("Weekend plans"), QRectF(300, 40, 150, 30)));
    }
};

}  // namespace

TEST(ChatRedactionEngineClassifyTest, ChatWithAvatarsNamesMessagesAndTitle) {
    const Chat chat(true);
    const auto regions = ChatRedactionEngine::classify(chat.image, chat.scope, chat.squares, chat.lines);
    const std::vector<Found> expected{
        {ChatIdentity::avatar, true, {}},
        {ChatIdentity::name, true, QStringLiteral("Alice")},
        {ChatIdentity::avatar, true, {}},
        {ChatIdentity::name, true, QStringLiteral("Bob")},
        {ChatIdentity::avatar, true, {}},
        {ChatIdentity::name, true, QStringLiteral("Carol")},
        {ChatIdentity::title, true, QStringLiteral("Weekend plans")},
    };
    EXPECT_EQ(summary(regions), expected);
    // The avatar box is the square grown by 2 and kept inside the scope.
    EXPECT_EQ(regions[0].rect, QRectF(18, 198, 84, 84));
}

TEST(ChatRedactionEngineClassifyTest, NamesWithoutMessagesBelowArePending) {
    const Chat chat(false);
    const auto regions = ChatRedactionEngine::classify(chat.image, chat.scope, chat.squares, chat.lines);
    const std::vector<Found> expected{
        {ChatIdentity::avatar, true, {}},
        {ChatIdentity::name, false, QStringLiteral("Alice")},
        {ChatIdentity::avatar, true, {}},
        {ChatIdentity::name, false, QStringLiteral("Bob")},
        {ChatIdentity::avatar, true, {}},
        {ChatIdentity::name, false, QStringLiteral("Carol")},
        {ChatIdentity::title, true, QStringLiteral("Weekend plans")},
    };
    EXPECT_EQ(summary(regions), expected);
}

TEST(ChatRedactionEngineClassifyTest, SquaresThatAreNoAvatars) {
    const QImage image = filled(750, 1334);
    const QRectF scope(0, 0, 750, 1334);
    struct Case {
        const char* what;
        std::vector<QRectF> squares;
        std::vector<DetectedTextLine> lines;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"a lone square", {QRectF(300, 600, 60, 60)}, {}, {}},
        {"a square under a text line",
         {QRectF(300, 600, 60, 60)},
         {line(QStringLiteral("long text"), QRectF(280, 590, 200, 70))},
         {}},
        {"two squares in a column, outer edge",
         {QRectF(10, 600, 60, 60), QRectF(10, 780, 60, 60)},
         {},
         {{ChatIdentity::avatar, true, {}}, {ChatIdentity::avatar, true, {}}}},
        {"two squares in a column, middle",
         {QRectF(340, 600, 60, 60), QRectF(340, 780, 60, 60)},
         {},
         {{ChatIdentity::avatar, false, {}}, {ChatIdentity::avatar, false, {}}}},
        {"two small squares in a column, outer edge",
         {QRectF(10, 600, 28, 28), QRectF(10, 780, 28, 28)},
         {},
         {{ChatIdentity::avatar, false, {}}, {ChatIdentity::avatar, false, {}}}},
        {"a square inside a wider avatar",
         {QRectF(10, 600, 60, 60), QRectF(10, 780, 60, 60), QRectF(30, 620, 20, 20)},
         {},
         {{ChatIdentity::avatar, true, {}}, {ChatIdentity::avatar, true, {}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary(ChatRedactionEngine::classify(image, scope, c.squares, c.lines)), c.expected) << c.what;
}

TEST(ChatRedactionEngineClassifyTest, NameOnAnotherBackgroundIsMessageText) {
    Chat chat(true);
    // Alice's line now sits in a green bubble: it is a message, not a name.
    fillRect(chat.image, QRectF(105, 195, 400, 40), QColor(150, 230, 120));
    const auto regions = ChatRedactionEngine::classify(chat.image, chat.scope, chat.squares, chat.lines);
    EXPECT_FALSE(std::ranges::any_of(regions, [](const ChatRegion& r) { return r.text == QStringLiteral("Alice"); }));
    EXPECT_TRUE(std::ranges::any_of(regions, [](const ChatRegion& r) { return r.text == QStringLiteral("Bob"); }));
}

// A candidate found but refused by a rule waits for the user: the review's pending count says what
// was left, never nothing. Only where an avatar, a name or a title could stand: a shape of no
// found avatar's size, a glyph of a line, a line said once outside a bubble stay nothing.
TEST(ChatRedactionEngineClassifyTest, CandidatesRefusedByARuleWait) {
    struct Case {
        const char* what;
        QImage image;
        std::vector<QRectF> squares;
        std::vector<DetectedTextLine> lines;
        std::vector<Found> expected;
    };
    const Chat chat(true);
    // The three taken avatars with their names; what a case adds comes after them, the title last.
    std::vector<Found> taken;
    for (const char* name : {"Alice", "Bob", "Carol"})
        taken.insert(taken.end(),
                     {{ChatIdentity::avatar, true, {}}, {ChatIdentity::name, true, QString::fromLatin1(name)}});
    const Found title{ChatIdentity::title, true, QStringLiteral("Weekend plans")};
    const auto with = [&](std::vector<Found> added) {
        std::vector<Found> all = taken;
        all.insert(all.end(), added.begin(), added.end());
        all.push_back(title);
        return all;
    };
    const auto plus = [&](std::vector<QRectF> squares, std::vector<DetectedTextLine> lines) {
        std::pair<std::vector<QRectF>, std::vector<DetectedTextLine>> both{chat.squares, chat.lines};
        both.first.insert(both.first.end(), squares.begin(), squares.end());
        both.second.insert(both.second.end(), lines.begin(), lines.end());
        return both;
    };
    const Found waitingAvatar{ChatIdentity::avatar, false, {}};

    // One's own avatar at the right, alone in its column, nothing written beside it (a photo sent).
    const auto alone = plus({QRectF(650, 1000, 80, 80)}, {});
    // The same read as a character: a line lying on it.
    const auto read = plus({QRectF(650, 1000, 80, 80)}, {line(QStringLiteral("和"), QRectF(652, 1002, 76, 76))});
    // A picture read as a character at the right, not as far from the side as the senders' avatars
    // from theirs: no column says it is an avatar.
    const auto readAside = plus({QRectF(630, 1000, 80, 80)}, {line(QStringLiteral("和"), QRectF(632, 1002, 76, 76))});
    // Each sender's picture read as a character, one's own two avatars taken at the right: the
    // senders' are taken as mirroring them, and found again without the characters, with their names.
    auto senders = plus({QRectF(650, 100, 80, 80), QRectF(650, 1150, 80, 80)}, {});
    for (const QRectF& square : chat.squares)
        senders.second.push_back(line(QStringLiteral("人"), square.adjusted(2, 2, -2, -2)));
    std::vector<Found> sendersFound = with({{ChatIdentity::avatar, true, {}}, {ChatIdentity::avatar, true, {}}});
    // Initials in coloured ink on two taken avatars, read as lines starting at one place: not names.
    const auto initials = plus(
        {}, {line(QStringLiteral("A"), QRectF(40, 204, 40, 30)), line(QStringLiteral("B"), QRectF(40, 454, 40, 30))});
    QImage initialled = chat.image;
    fillText(initialled, QRectF(40, 204, 40, 30), QColor(60, 120, 230));
    fillText(initialled, QRectF(40, 454, 40, 30), QColor(60, 120, 230));
    // A glyph found as a square inside a message line taller than it.
    const auto glyph = plus({QRectF(660, 1000, 40, 40)}, {line(QStringLiteral("回复"), QRectF(600, 985, 140, 70))});
    // A shape at the side of another size than the avatars.
    const auto small = plus({QRectF(680, 1000, 36, 36)}, {});

    // Bob's name read together with his avatar: one line from inside the picture on past it, cut at
    // the picture's side and taken like any name.
    auto together = plus({}, {});
    for (DetectedTextLine& l : together.second) {
        if (l.text == QStringLiteral("Bob")) l.rect = QRectF(60, 450, 175, 30);
    }
    const std::vector<Found> readTogether = with({});

    // Names in coloured ink as a bubble's first line, over the message, in grey bubbles.
    QImage bubbles = filled(750, 1334);
    std::vector<DetectedTextLine> bubbleLines;
    for (const int top : {300, 700}) {
        fillRect(bubbles, QRectF(110, top, 420, 110), QColor(225, 225, 225));
        fillText(bubbles, QRectF(125, top + 12, 120, 24), QColor(220, 60, 40));
        fillText(bubbles, QRectF(125, top + 50, 300, 34));
        bubbleLines.push_back(line(QStringLiteral("Alice"), QRectF(125, top + 12, 120, 24)));
        bubbleLines.push_back(line(QStringLiteral("see you at ten"), QRectF(125, top + 50, 300, 34)));
    }
    const std::vector<DetectedTextLine> once(bubbleLines.begin(), bubbleLines.begin() + 2);
    // A coloured line alone, nothing under it in its bubble: a message, not a name.
    const std::vector<DetectedTextLine> lone(bubbleLines.begin(), bubbleLines.begin() + 1);
    const std::vector<Found> names{{ChatIdentity::name, true, QStringLiteral("Alice")},
                                   {ChatIdentity::name, true, QStringLiteral("Alice")}};

    const Case cases[] = {
        {"an avatar with nothing beside it", chat.image, alone.first, alone.second, with({waitingAvatar})},
        {"one's own avatar read as a character", chat.image, read.first, read.second,
         with({{ChatIdentity::avatar, true, {}}})},
        {"a picture read as a character off the avatars' column", chat.image, readAside.first, readAside.second,
         with({waitingAvatar})},
        {"a name read with its avatar", chat.image, together.first, together.second, readTogether},
        {"the senders' pictures read as characters", chat.image, senders.first, senders.second, sendersFound},
        {"initials on taken avatars", initialled, initials.first, initials.second, with({})},
        {"a glyph found as a square", chat.image, glyph.first, glyph.second, with({})},
        {"a shape of another size", chat.image, small.first, small.second, with({})},
        {"a coloured name in two bubbles", bubbles, {}, bubbleLines, names},
        {"a coloured name said once", bubbles, {}, once, {{ChatIdentity::name, false, QStringLiteral("Alice")}}},
        {"a coloured line alone in its bubble", bubbles, {}, lone, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary(ChatRedactionEngine::classify(c.image, chat.scope, c.squares, c.lines)), c.expected)
            << c.what;
}

TEST(ChatRedactionEngineClassifyTest, TitleCandidates) {
    const QRectF portrait(0, 0, 750, 1334);
    const QRectF landscape(0, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRectF scope;
        std::vector<DetectedTextLine> lines;
        std::vector<ChatRegion> avatars;
        std::optional<QString> title;
        bool selected;
    };
    const ChatRegion avatar{
        QUuid::createUuid(), ChatIdentity::avatar, QRectF(10, 300, 60, 60), std::nullopt, false, true, false};
    const Case cases[] = {
        {"refused word",
         portrait,
         {line(QStringLiteral("Chats"), QRectF(330, 40, 90, 30))},
         {avatar},
         std::nullopt,
         false},
        {"ends with a refused word",
         portrait,
         {line(QStringLiteral("Team Chats"), QRectF(300, 40, 150, 30))},
         {avatar},
         std::nullopt,
         false},
        {"begins with a refused word",
         portrait,
         {line(QStringLiteral("Chatsworth"), QRectF(300, 40, 150, 30))},
         {avatar},
         QStringLiteral("Chatsworth"),
         true},
        {"without avatars it is pending",
         portrait,
         {line(QStringLiteral("Weekend"), QRectF(300, 40, 150, 30))},
         {},
         QStringLiteral("Weekend"),
         false},
        // The title not read: the first centred timestamp below it is no title.
        {"a centred timestamp",
         portrait,
         {line(QStringLiteral("星期二 18:20"), QRectF(320, 100, 110, 24))},
         {avatar},
         std::nullopt,
         false},
        {"a title above a centred timestamp",
         portrait,
         {line(QStringLiteral("前端技术交流 (236)"), QRectF(300, 40, 150, 30)),
          line(QStringLiteral("星期二 18:20"), QRectF(320, 100, 110, 24))},
         {avatar},
         QStringLiteral("前端技术交流 (236)"),
         true},
        {"too low",
         portrait,
         {line(QStringLiteral("Weekend"), QRectF(300, 160, 150, 30))},
         {avatar},
         std::nullopt,
         false},
        {"one character",
         portrait,
         {line(QStringLiteral("A"), QRectF(360, 40, 30, 30))},
         {avatar},
         std::nullopt,
         false},
        {"row joined",
         portrait,
         {line(QStringLiteral("Weekend"), QRectF(300, 40, 100, 30)),
          line(QStringLiteral("(3)"), QRectF(405, 42, 30, 28))},
         {avatar},
         QStringLiteral("Weekend (3)"),
         true},
        {"landscape, middle band, no avatar below",
         landscape,
         {line(QStringLiteral("Project"), QRectF(900, 20, 120, 30))},
         {avatar},
         QStringLiteral("Project"),
         true},
        // A desktop chat beside its conversation list: the title stands at the chat's left above
        // its avatars, a centred timestamp lower down is no title.
        {"landscape, left of the chat above its avatars",
         landscape,
         {line(QStringLiteral("林小雨"), QRectF(318, 27, 55, 22)),
          line(QStringLiteral("Monday 09:10"), QRectF(1070, 82, 80, 17))},
         {ChatRegion{QUuid::createUuid(), ChatIdentity::avatar, QRectF(310, 109, 44, 44), std::nullopt, false, true,
                     false}},
         QStringLiteral("林小雨"),
         true},
        // The first sender's name high up beside its avatar, a glyph of the message below found as
        // a small square: the name is no title, the centred title is.
        {"landscape, a name beside its avatar",
         QRectF(0, 0, 960, 784),
         {line(QStringLiteral("产品设计讨论组"), QRectF(421, 18, 118, 22)),
          line(QStringLiteral("赵敏"), QRectF(63, 102, 29, 17))},
         {ChatRegion{QUuid::createUuid(), ChatIdentity::avatar, QRectF(16, 98, 44, 44), std::nullopt, false, true,
                     false},
          ChatRegion{QUuid::createUuid(), ChatIdentity::avatar, QRectF(74, 211, 22, 22), std::nullopt, false, false,
                     true}},
         QStringLiteral("产品设计讨论组"),
         true},
        // Scored down by the line above it (a status bar's word), a centred line is still offered.
        {"centred under a line above",
         portrait,
         {line(QStringLiteral("Search"), QRectF(300, 10, 90, 20)),
          line(QStringLiteral("Weekend"), QRectF(300, 60, 150, 30))},
         {avatar},
         QStringLiteral("Weekend"),
         false},
        {"landscape, outside the middle band, no avatar below",
         landscape,
         {line(QStringLiteral("林小雨"), QRectF(318, 27, 55, 22))},
         {avatar},
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        const auto title = ChatRedactionEngine::conversationTitle(c.scope, c.lines, c.avatars);
        ASSERT_EQ(title.has_value(), c.title.has_value()) << c.what;
        if (!title) continue;
        EXPECT_EQ(title->text, c.title) << c.what;
        EXPECT_EQ(title->selected, c.selected) << c.what;
        EXPECT_EQ(title->kind, ChatIdentity::title);
    }
}

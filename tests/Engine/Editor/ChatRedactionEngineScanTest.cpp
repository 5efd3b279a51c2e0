/*
 * Runs whole scans on painted images, with a fake recogniser whose text, calls and lines read can
 * be checked. A scan cuts its scope into overlapping tiles, calls the recogniser once for each,
 * and joins the results into lines and regions in image coordinates. The tile arithmetic is fixed
 * first, because the tests after it choose their rows by it. The others cover a tall chat, a full
 * thread pool, a stop request and images without avatars.
 */
#include "Engine/Editor/ChatRedactionEngine.h"

#include "support/ChatTestImages.h"
#include "support/SharedPoolLastSlot.h"
#include "support/fakes/BarTextRecognizer.h"

#include <gtest/gtest.h>

using namespace ChatTestImages;

// Tiles are at most 1280 rows high and start 1056 rows apart, so neighbours share 224 rows, and
// the last is cut at the scope's end. For 2600 rows the starts are 0, 1056 and 2112, which leaves
// 2600 - 2112 = 488 rows for the third.
TEST(ChatRedactionEngineScanTest, TilesOfAScope) {
    struct Case {
        QRectF scope;
        std::vector<QRectF> tiles;
    };
    const Case cases[] = {
        {QRectF(0, 0, 300, 1280), {QRectF(0, 0, 300, 1280)}},
        {QRectF(0, 0, 300, 1300), {QRectF(0, 0, 300, 1280), QRectF(0, 1056, 300, 244)}},
        {QRectF(0, 0, 300, 2600), {QRectF(0, 0, 300, 1280), QRectF(0, 1056, 300, 1280), QRectF(0, 2112, 300, 488)}},
        {QRectF(10, 100, 50, 2212), {QRectF(10, 100, 50, 1280), QRectF(10, 1156, 50, 1156)}},
        {QRectF(0, 5, 300, 0), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChatRedactionEngine::tiles(c.scope), c.tiles) << c.scope.height();
}

// Tiles 0–1280 and 1056–1300 of 1300 rows, 0–1280 and 1056–2336 of 2600: the first tile's band ends at
// 1168. A line where two tiles overlap comes from the one whose band holds its centre, and the other
// reads it too only near the edge of that band.
TEST(ChatRedactionEngineScanTest, EachLineComesFromTheTileWhoseBandHoldsItsCentre) {
    struct Case {
        int height;
        int centre;
        // The number in the text is the height of the tile read. It tells the tiles of 1300 rows
        // apart (1280 or 244), but not the first two of 2600 rows, which are both 1280 high.
        QString expected;
        // Summed over all tiles: a line centred at 1080 lies in two tiles but is 88 rows from the
        // band's end, so it counts once; at 1150, 18 rows away, it counts twice.
        int reads;
    };
    const Case cases[] = {
        {1300, 1167, QStringLiteral("line@1280"), 2}, {1300, 1168, QStringLiteral("line@244"), 2},
        {2600, 1080, QStringLiteral("line@1280"), 1}, {2600, 1150, QStringLiteral("line@1280"), 2},
        {2600, 1190, QStringLiteral("line@1280"), 2}, {2600, 1250, QStringLiteral("line@1280"), 1},
    };
    for (const Case& c : cases) {
        QImage image = filled(300, c.height);
        fillRect(image, QRectF(20, c.centre - 5, 100, 10), Qt::black);
        BarTextRecognizer recognizer;
        const QRectF scope(0, 0, 300, c.height);
        const ChatScan scan = ChatRedactionEngine::scan(recognizer, image, scope, {});
        ASSERT_EQ(scan.lines.size(), 1U) << c.centre;
        EXPECT_EQ(scan.lines[0].text, c.expected);
        EXPECT_DOUBLE_EQ(scan.lines[0].rect.center().y(), c.centre);
        EXPECT_EQ(recognizer.calls.load(), int(ChatRedactionEngine::tiles(scope).size()));
        EXPECT_EQ(recognizer.linesInRows.load(), c.reads) << c.height << " " << c.centre;
    }
}

TEST(ChatRedactionEngineScanTest, LinesAndAvatarsOfATallChatInImageCoordinates) {
    QImage image = filled(750, 3000);
    std::vector<double> tops;
    // Eleven messages, with tops from 150 to 2750. Those at 1190 and 2230 lie wholly in rows
    // shared by two tiles, so a line kept from both would break the counts below.
    for (double top = 150; top + 120 < 3000; top += 260) {
        fillRect(image, QRectF(20, top, 80, 80), QColor(70, 130, 200));
        fillText(image, QRectF(115, top, 120, 24));
        fillText(image, QRectF(115, top + 40, 300, 30));
        tops.push_back(top);
    }
    BarTextRecognizer recognizer;
    recognizer.tagWithImageHeight = false;
    recognizer.nameOf = [](QRect box) {
        // Name bars are 120 wide and message bars 300, so a limit of 200 parts them.
        return box.width() < 200 ? QStringLiteral("Alice") : QStringLiteral("hello there");
    };
    const ChatScan scan = ChatRedactionEngine::scan(recognizer, image, QRectF(0, 0, 750, 3000), {});
    EXPECT_EQ(scan.lines.size(), 2 * tops.size());
    std::size_t avatars = 0;
    std::size_t names = 0;
    for (const ChatRegion& region : scan.regions) {
        if (region.kind == ChatIdentity::avatar) {
            ++avatars;
            EXPECT_TRUE(region.selected);
        }
        if (region.kind == ChatIdentity::name) {
            ++names;
            EXPECT_EQ(region.text, QStringLiteral("Alice"));
            EXPECT_TRUE(region.selected);
        }
    }
    EXPECT_EQ(avatars, tops.size());
    EXPECT_EQ(names, tops.size());
}

// A scan run on Qt's shared pool while it has no other slot still ends: its readers convert large
// tiles, which Qt splits into parts queued on that same pool.
TEST(ChatRedactionEngineScanTest, AScanHoldingTheSharedPoolsLastSlotEnds) {
    QImage image = filled(1500, 2600);
    fillRect(image, QRectF(20, 100, 100, 10), Qt::black);
    BarTextRecognizer recognizer;
    const auto [ended, scan] = runOnTheSharedPoolsLastSlot(
        [&] { return ChatRedactionEngine::scan(recognizer, image, QRectF(image.rect()), {}); });
    EXPECT_TRUE(ended);
    EXPECT_EQ(scan.lines.size(), 1U);
}

TEST(ChatRedactionEngineScanTest, StoppedScanIsEmpty) {
    QImage image = filled(300, 2600);
    fillRect(image, QRectF(20, 100, 100, 10), Qt::black);
    // Requested before the scan starts, so the result does not depend on timing; the painted line
    // gives the scan something to lose.
    std::stop_source stop;
    stop.request_stop();
    BarTextRecognizer recognizer;
    const ChatScan scan = ChatRedactionEngine::scan(recognizer, image, QRectF(0, 0, 300, 2600), stop.get_token());
    EXPECT_TRUE(scan.lines.empty());
    EXPECT_TRUE(scan.regions.empty());
}

TEST(ChatRedactionEngineScanTest, BadInputEndsWithAResult) {
    struct Case {
        const char* what;
        QImage image;
    };
    QImage allText = filled(600, 1400);
    for (int y = 0; y < 1400; y += 14) fillText(allText, QRectF(0, y, 600, 10));
    const Case cases[] = {
        {"blank", filled(1170, 2532)},
        {"a 1 × 20000 strip", filled(1, 20000)},
        {"a 1170 × 20000 capture without text", filled(1170, 20000, QColor(240, 240, 240))},
        {"all text", allText},
    };
    for (const Case& c : cases) {
        BarTextRecognizer recognizer;
        const ChatScan scan = ChatRedactionEngine::scan(recognizer, c.image, QRectF(c.image.rect()), {});
        EXPECT_TRUE(std::ranges::none_of(scan.regions, [](const ChatRegion& r) {
            return r.kind == ChatIdentity::avatar;
        })) << c.what;
    }
}

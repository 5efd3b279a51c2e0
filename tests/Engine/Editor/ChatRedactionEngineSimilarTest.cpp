/*
 * Checks the search for further copies of one avatar, given its box as the seed. A patterned seed
 * is looked for in the image itself, without candidates, and the result includes the seed's own
 * place. A seed of one flat colour instead picks from the candidate boxes handed in. Seeds that
 * cannot be used, and a stopped search, give an empty list.
 */
#include "Engine/Editor/ChatRedactionEngine.h"

#include "support/ChatTestImages.h"

#include <gtest/gtest.h>

using namespace ChatTestImages;

TEST(ChatRedactionEngineSimilarTest, NoiseSeedCopiesAreFoundAtTheirPlaces) {
    for (const int side : {18, 40, 150}) {
        QImage image = filled(500, 1600, QColor(235, 235, 235));
        const QImage avatar = smoothNoise(side, unsigned(side));
        // The results are compared exactly, so one pixel off fails. All coordinates are odd and
        // fall between the pixels of a halved image.
        const std::vector<QPoint> places{{13, 101}, {17, 677}, {331, 1243}};
        for (const QPoint place : places) paste(image, avatar, place);
        paste(image, smoothNoise(side, 999), {200, 400});  // another avatar
        const QRectF seed(places[1], QSizeF(side, side));
        const std::vector<QRectF> found =
            ChatRedactionEngine::similarAvatars(image, seed, QRectF(0, 0, 500, 1600), {}, {});
        std::vector<QRectF> expected;
        for (const QPoint place : places) expected.push_back(QRectF(place, QSizeF(side, side)));
        EXPECT_EQ(found, expected) << side;
    }
}

TEST(ChatRedactionEngineSimilarTest, FlatSeedKeepsCandidatesOfItsColourAndWidth) {
    QImage image = filled(400, 400);
    const QColor grey(128, 128, 128);
    fillRect(image, QRectF(10, 10, 40, 40), grey);
    fillRect(image, QRectF(10, 100, 40, 40), grey);
    fillRect(image, QRectF(10, 200, 40, 40), QColor(30, 60, 220));
    fillRect(image, QRectF(100, 100, 40, 40), grey);
    fillRect(image, QRectF(200, 100, 52, 40), grey);
    // Kept are the two grey boxes 40 wide, in the order given. The blue box fails by colour, the
    // one 52 wide by width, and the last reaches to 420 in an image of 400.
    const std::vector<QRectF> candidates{QRectF(10, 100, 40, 40), QRectF(10, 200, 40, 40), QRectF(200, 100, 52, 40),
                                         QRectF(100, 100, 40, 40), QRectF(380, 380, 40, 40)};
    EXPECT_EQ(
        ChatRedactionEngine::similarAvatars(image, QRectF(10, 10, 40, 40), QRectF(0, 0, 400, 400), candidates, {}),
        (std::vector{QRectF(10, 100, 40, 40), QRectF(100, 100, 40, 40)}));
}

TEST(ChatRedactionEngineSimilarTest, UnsuitableSeedsGiveNothing) {
    QImage image = filled(300, 300);
    paste(image, noise(40, 40, 5), {50, 50});
    struct Case {
        const char* what;
        QRectF seed;
        QRectF scope;
    };
    // Each seed breaks one rule: too few rows, a left edge at 50 in a scope starting at 60, or an
    // end at 320 in an image of 300 although the scope would allow it.
    const Case cases[] = {
        {"two pixels high", QRectF(50, 50, 40, 2), QRectF(0, 0, 300, 300)},
        {"reaching outside the scope", QRectF(50, 50, 40, 40), QRectF(60, 0, 240, 300)},
        {"off the image", QRectF(280, 280, 40, 40), QRectF(0, 0, 400, 400)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ChatRedactionEngine::similarAvatars(image, c.seed, c.scope, {}, {}).empty()) << c.what;
    }
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(
        ChatRedactionEngine::similarAvatars(image, QRectF(50, 50, 40, 40), QRectF(0, 0, 300, 300), {}, stop.get_token())
            .empty());
}

/*
 * Checks the shape finders one by one on painted images, without any text recognition. Two of them
 * look at the whole image: one for filled, nearly square shapes, the other for outlines, which
 * also takes shapes the first refuses. The third starts from given seed boxes near a side margin
 * and returns the circles standing in the same column. Most cases sit just inside or just outside
 * a limit, so a changed threshold shows up as a named case.
 */
#include "Engine/Editor/ChatRedactionEngine.h"

#include "support/ChatTestImages.h"

#include <gtest/gtest.h>

using namespace ChatTestImages;

TEST(ChatRedactionEngineShapesTest, UniformImageHasNoCandidates) {
    const QImage image = filled(300, 600, QColor(40, 120, 200));
    EXPECT_TRUE(ChatRedactionEngine::foregroundSquares(image, {}).empty());
    EXPECT_TRUE(ChatRedactionEngine::outlines(image, {}).empty());
    // The seed is wide enough, low enough and close enough to the margin to be accepted, so the
    // empty result comes from the plain image.
    EXPECT_TRUE(ChatRedactionEngine::circlesAlongMargins(image, {QRectF(2, 300, 30, 30)}, {}).empty());
}

TEST(ChatRedactionEngineShapesTest, ForegroundSquaresAtTheSizeAndRatioLimits) {
    struct Case {
        const char* what;
        QSize image;
        QRectF shape;
        bool hollow;
        bool found;
    };
    // The ratio is width to height: 70/60 = 1.1667 and 85/100 = 0.85 pass, while 1.17 and 0.84 do
    // not. At a scale of 0.25 a 28 px side shrinks to 7 px and a 200 px side to 50 px, both still
    // found; 16 px and 240 px fall outside.
    const Case cases[] = {
        {"unscaled, 14 px", {100, 100}, QRectF(40, 40, 14, 14), false, true},
        {"unscaled, 13 px", {100, 100}, QRectF(40, 40, 13, 13), false, false},
        {"scaled by 0.25, 28 px", {2800, 1280}, QRectF(400, 400, 28, 28), false, true},
        {"scaled by 0.25, 16 px", {2800, 1280}, QRectF(400, 400, 16, 16), false, false},
        {"scaled, 200 px long side", {2800, 1280}, QRectF(400, 400, 200, 200), false, true},
        {"scaled, 240 px long side", {2800, 1280}, QRectF(400, 400, 240, 240), false, false},
        {"ratio 1.1667", {600, 600}, QRectF(100, 100, 70, 60), false, true},
        {"ratio 1.17", {600, 600}, QRectF(100, 100, 117, 100), false, false},
        {"ratio 0.85", {600, 600}, QRectF(100, 100, 85, 100), false, true},
        {"ratio 0.84", {600, 600}, QRectF(100, 100, 84, 100), false, false},
        {"hollow ring", {600, 600}, QRectF(100, 100, 60, 60), true, false},
    };
    for (const Case& c : cases) {
        QImage image = filled(c.image.width(), c.image.height());
        if (c.hollow) {
            fillRect(image, c.shape, QColor(30, 30, 30));
            // Leaves a ring 4 px thick: 60 × 60 less 52 × 52 is 896 of 3600 pixels, about a
            // quarter of the box.
            fillRect(image, c.shape.adjusted(4, 4, -4, -4), Qt::white);
        } else {
            fillRect(image, c.shape, QColor(30, 30, 30));
        }
        const std::vector<QRectF> squares = ChatRedactionEngine::foregroundSquares(image, {});
        // The match is loose because one pixel of an image scaled by 0.25 covers four of the
        // original.
        const bool found = std::ranges::any_of(squares, [&](const QRectF& r) {
            return std::abs(r.center().x() - c.shape.center().x()) < 4 && std::abs(r.width() - c.shape.width()) < 6;
        });
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST(ChatRedactionEngineShapesTest, OutlinesAcceptWhatTheFillTestRefuses) {
    struct Case {
        const char* what;
        QRectF shape;
        bool hollow;
    };
    const Case cases[] = {{"ratio 1.17", QRectF(100, 100, 117, 100), false},
                          {"hollow ring", QRectF(100, 100, 60, 60), true}};
    for (const Case& c : cases) {
        QImage image = filled(600, 600);
        fillRect(image, c.shape, QColor(30, 30, 30));
        if (c.hollow) fillRect(image, c.shape.adjusted(4, 4, -4, -4), Qt::white);
        const std::vector<QRectF> outlines = ChatRedactionEngine::outlines(image, {});
        // The outline has to enclose the whole shape and may be at most 6 px wider, so a box
        // around something larger does not count.
        const bool found = std::ranges::any_of(
            outlines, [&](const QRectF& r) { return r.contains(c.shape) && r.width() <= c.shape.width() + 6; });
        EXPECT_TRUE(found) << c.what;
        // Widest first is part of what the finder promises.
        EXPECT_TRUE(std::ranges::is_sorted(outlines, std::greater<>(), &QRectF::width)) << c.what;
    }
}

TEST(ChatRedactionEngineShapesTest, CirclesFoundInTheColumnOfAMarginSeed) {
    QImage image = filled(400, 1000);
    const double ys[] = {200, 420, 700};
    for (const double y : ys) fillCircle(image, QRectF(8, y, 40, 40), QColor(60, 90, 160));
    // Both seeds mark the middle circle, 2 px apart. The result must still hold it once, together
    // with the two circles that have no seed, from top to bottom.
    const std::vector<QRectF> circles =
        ChatRedactionEngine::circlesAlongMargins(image, {QRectF(8, 420, 40, 40), QRectF(8, 422, 40, 40)}, {});
    ASSERT_EQ(circles.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(circles[i].center().x(), 28, 1);
        EXPECT_NEAR(circles[i].center().y(), ys[i] + 20, 3);
        EXPECT_NEAR(circles[i].width(), 40, 3);
    }
}

TEST(ChatRedactionEngineShapesTest, MarginSeedLimits) {
    struct Case {
        const char* what;
        QSize image;
        QRectF seed;
        bool margin;
    };
    // The seed's centre must lie below 0.14 of the height in both image sizes: 129 + 11 = 140 of
    // 1000 is refused and 141 accepted, as are 70 and 71 of 500. The width must reach 22 px, and
    // the right-hand seed ends at 396, 4 px from the side like the left-hand ones.
    const Case cases[] = {
        {"centre at 140 of a tall image", {400, 1000}, QRectF(4, 129, 22, 22), false},
        {"centre at 141", {400, 1000}, QRectF(4, 130, 22, 22), true},
        {"centre at 70 of a 500 px image", {400, 500}, QRectF(4, 59, 22, 22), false},
        {"centre at 71 of a 500 px image", {400, 500}, QRectF(4, 60, 22, 22), true},
        {"21 px wide", {400, 1000}, QRectF(4, 300, 21, 22), false},
        {"away from both margins", {400, 1000}, QRectF(100, 300, 22, 22), false},
        {"at the right margin", {400, 1000}, QRectF(374, 300, 22, 22), true},
    };
    for (const Case& c : cases) {
        QImage image = filled(c.image.width(), c.image.height());
        // A circle is painted under every seed, so a refusal comes from the seed's limits and not
        // from an empty place.
        fillCircle(image, c.seed, QColor(20, 20, 20));
        const bool found = !ChatRedactionEngine::circlesAlongMargins(image, {c.seed}, {}).empty();
        EXPECT_EQ(found, c.margin) << c.what;
    }
}

TEST(ChatRedactionEngineShapesTest, StoppedCircleSearchGivesNothing) {
    QImage image = filled(400, 1000);
    fillCircle(image, QRectF(8, 400, 40, 40), Qt::black);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(ChatRedactionEngine::circlesAlongMargins(image, {QRectF(8, 400, 40, 40)}, stop.get_token()).empty());
}

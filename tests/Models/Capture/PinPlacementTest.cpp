/*
 * Checks the frame a pinned image gets when it opens and when it is zoomed. The pixel size is
 * divided by the display scale, fitted into the screen less 24 points on each side, then centred
 * and cascaded, or put where the image came from.
 */
#include "Models/Capture/PinPlacement.h"

#include <gtest/gtest.h>

TEST(PinPlacementTest, SizeFitsTheScreenAndKeepsTheMinimum) {
    struct Case {
        QSize pixels;
        double scale;
        QSize expected;
    };
    // In the first case 2880 × 1800 becomes 1440 × 900 points. 78 % of 827 is about 645, and that
    // height is the tighter limit, so the width follows as 1440 × 645 / 900 = 1032.
    const Case cases[] = {
        {QSize(2880, 1800), 2, QSize(1032, 645)},  // 78 % of a 1392 × 827 area
        {QSize(100, 20), 2, QSize(80, 60)},        // each side's minimum alone
        {QSize(400, 300), 1, QSize(400, 300)},
        {QSize(400, 300), 0.5, QSize(400, 300)},  // a scale under 1 counts as 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PinPlacement::newPinFrame(c.pixels, c.scale, QRectF(0, 25, 1440, 875), 0, std::nullopt).size(),
                  c.expected)
            << c.pixels.width() << "x" << c.pixels.height();
    }
}

TEST(PinPlacementTest, PinsCascadeRightAndDownInSixStepsOrSitWhereTheyCameFrom) {
    const QRectF screen(0, 0, 1600, 1000);
    const QRect first = PinPlacement::newPinFrame(QSize(200, 100), 1, screen, 0, std::nullopt);
    EXPECT_EQ(first, QRect(700, 450, 200, 100));
    for (int open = 1; open <= 6; ++open) {
        // The sixth open pin wraps to an offset of 0 and lands on the first place again.
        const int d = (open % 6) * 24;
        EXPECT_EQ(PinPlacement::newPinFrame(QSize(200, 100), 1, screen, open, std::nullopt), first.translated(d, d));
    }
    // Near the right edge it ends flush with the area, 24 points inside the screen.
    EXPECT_EQ(PinPlacement::newPinFrame(QSize(200, 100), 1, screen, 3, QRectF(1500, 300, 100, 100)),
              QRect(1376, 300, 200, 100));
    // Larger than the area: left and bottom edges win.
    EXPECT_EQ(PinPlacement::newPinFrame(QSize(80, 60), 1, QRectF(0, 0, 100, 100), 0, std::nullopt),
              QRect(24, 16, 80, 60));
}

TEST(PinPlacementTest, ZoomGrowsAboutTheCentreWithAMinimumSize) {
    // The centre (200, 150) stays put; the top would be 112.5 and is rounded to 113.
    EXPECT_EQ(PinPlacement::zoomedFrame(QRect(0, 0, 400, 300), QSize(400, 300), 0.25), QRect(150, 113, 100, 75));
    // 50 × 25 is raised to the minimum on each side separately, so the proportions change.
    EXPECT_EQ(PinPlacement::zoomedFrame(QRect(0, 0, 200, 100), QSize(200, 100), 0.25).size(), QSize(64, 48));
    EXPECT_EQ(PinPlacement::zoomedFrame(QRect(100, 100, 200, 100), QSize(200, 100), 2), QRect(0, 50, 400, 200));
}

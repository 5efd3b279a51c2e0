#include "Models/WindowFit.h"

#include <gtest/gtest.h>

namespace {

constexpr QMargins openboxFrame{1, 22, 1, 5};
constexpr QSize mainDefault{1240, 820};
constexpr QSize mainMinimum{960, 640};

}  // namespace

TEST(WindowFitTest, CentredWindowFitsTheAvailableArea) {
    struct Case {
        const char* name;
        QRect area;
        QSize wanted;
        QRect expected;
    };
    const Case cases[] = {
        // Room enough: the wanted size, centred with its frame.
        {"1920x1080", QRect(0, 0, 1920, 1080), mainDefault, QRect(340, 138, 1240, 820)},
        // 1366x768 less a 24-px panel at the bottom: as tall as the area allows, title bar on screen.
        {"1366x768 panel", QRect(0, 0, 1366, 744), mainDefault, QRect(63, 22, 1240, 717)},
        // Smaller than the minimum: the area decides.
        {"800x600", QRect(0, 0, 800, 600), mainDefault, QRect(1, 22, 798, 573)},
        // A second screen to the right, a panel at its top.
        {"right screen", QRect(1920, 30, 1366, 738), mainDefault, QRect(1983, 52, 1240, 711)},
        // Wanted smaller than the minimum grows to it.
        {"small wanted", QRect(0, 0, 1920, 1080), QSize(400, 300), QRect(480, 228, 960, 640)},
    };
    for (const Case& c : cases) {
        const QRect client = WindowFit::centredOn(c.wanted, mainMinimum, openboxFrame, c.area, c.area.center());
        EXPECT_EQ(client, c.expected) << c.name;
        EXPECT_TRUE(c.area.contains(client.marginsAdded(openboxFrame))) << c.name;
    }
}

TEST(WindowFitTest, KeptInsideMovesTheLeastAndKeepsWhatFits) {
    const QRect area(0, 0, 1366, 744);
    struct Case {
        const char* name;
        QRect client;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 540, 580), QRect(100, 100, 540, 580)},
        // The settings window reported past the bottom-right corner: moved up and left only.
        {"past bottom right", QRect(900, 300, 540, 580), QRect(825, 159, 540, 580)},
        // The title bar above the screen.
        {"above", QRect(200, -6, 540, 580), QRect(200, 22, 540, 580)},
        // Too tall for the area: shrunk to it, not below the area's height.
        {"too tall", QRect(63, -6, 1240, 820), QRect(63, 22, 1240, 717)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFit::keptInside(c.client, QSize(540, 580), openboxFrame, area), c.expected) << c.name;
    }
}

TEST(WindowFitTest, CentredOverAnAnchorNearTheEdgeStaysOnScreen) {
    // A main window in the bottom-right corner: the settings window over it, pushed back on screen.
    const QRect area(0, 0, 1920, 1080);
    const QRect client = WindowFit::centredOn(QSize(540, 580), QSize(540, 580), openboxFrame, area, QPoint(1800, 1000));
    EXPECT_TRUE(area.contains(client.marginsAdded(openboxFrame)));
    EXPECT_EQ(client, QRect(1379, 495, 540, 580));
}

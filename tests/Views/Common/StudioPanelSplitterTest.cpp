/*
 * Checks the splitter's width arithmetic on its own, then the same rules through real mouse
 * events. The splitter keeps no width: it reads and writes the caller's variable through the two
 * callbacks, so the tests watch that variable.
 */
#include "Views/Common/StudioPanelSplitter.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Sends a mouse event at a local x with a matching screen x, as the window system would.
void send(QWidget* widget, QEvent::Type type, double x, Qt::MouseButtons buttons) {
    const QPointF local(x, 100);
    QMouseEvent event(type, local, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(StudioPanelSplitterTest, DragWidthRoundsClampsAndDropsSmallMoves) {
    struct Case {
        double dx;
        std::optional<double> expected;
    };
    // Moving left widens. From 316, -100 gives 416, -300 would give 616 and is held at 480, and
    // 100 would give 216 and is held at 264. -0.6 gives 316.6, rounded to 317, while -0.4 and 0.5
    // give no new width.
    const Case cases[] = {{-100, 416}, {-300, 480},         {100, 264}, {-0.4, std::nullopt},
                          {-0.6, 317}, {0.5, std::nullopt}, {0.6, 315}};
    for (const auto& c : cases) {
        EXPECT_EQ(StudioPanelSplitter::dragWidth(316, 500, 500 + c.dx, 316, 264, 480), c.expected) << c.dx;
    }
}

TEST(StudioPanelSplitterTest, RealDragAndDoubleClick) {
    QWidget window;
    window.resize(200, 300);
    auto* splitter = new StudioPanelSplitter(&window);
    splitter->setGeometry(100, 0, 6, 300);
    double width = 316;
    int writes = 0;
    splitter->setWidthAccess([&] { return width; },
                             [&](double w) {
        width = w;
        ++writes;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));

    send(splitter, QEvent::MouseButtonPress, 3, Qt::LeftButton);
    EXPECT_TRUE(splitter->isDragging());
    // The drag keeps going when the pointer leaves the handle.
    send(splitter, QEvent::MouseMove, -97, Qt::LeftButton);
    EXPECT_EQ(width, 416);
    // The distance counts from the press at 3: -96.6 is 99.6 to the left, so 415.6, which rounds
    // to the 416 already set.
    send(splitter, QEvent::MouseMove, -96.6, Qt::LeftButton);
    EXPECT_EQ(width, 416);
    // 200 to the right of the press would leave 116, so the lower limit of 264 holds.
    send(splitter, QEvent::MouseMove, 203, Qt::LeftButton);
    EXPECT_EQ(width, 264);
    send(splitter, QEvent::MouseButtonRelease, 203, Qt::NoButton);
    EXPECT_FALSE(splitter->isDragging());

    QTest::mouseDClick(splitter, Qt::LeftButton, {}, QPoint(3, 100));
    EXPECT_EQ(width, 316);
    // At least 416, 264 and 316 were written; the bound leaves room for repeated writes.
    EXPECT_GE(writes, 3);
}

TEST(StudioPanelSplitterTest, DoubleClickSetsTheDefaultEvenBeyondTheLimits) {
    StudioPanelSplitter splitter;
    double width = 480;
    splitter.setLimits(300, 320, 500);
    splitter.setWidthAccess([&] { return width; }, [&](double w) { width = w; });
    splitter.resize(6, 100);
    splitter.show();
    QTest::mouseDClick(&splitter, Qt::LeftButton, {}, QPoint(3, 50));
    EXPECT_EQ(width, 500);
}

}  // namespace

/*
 * Sends enter, leave, click and key events to two buttons in an exposed window and checks what the
 * shared tooltip controller then shows. An attached tip is known to the controller by its anchor
 * ID, and the checks compare that ID with the active one to tell whose pill is up. The controller
 * outlives each test, so the fixture hides its pill on the way out. The last test configures a
 * pill view alone, without controller or window.
 */
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioInstantTooltipController.h"
#include "Views/Common/TooltipPillView.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class StudioInstantTooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        window.move(200, 200);
        auto* layout = new QVBoxLayout(&window);
        first = new QPushButton("first", &window);
        second = new QPushButton("second", &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));
    }
    // The controller is shared by the whole process, so a pill left up here would still be active
    // when the next test starts.
    void TearDown() override { controller().hideAll(); }
    static StudioInstantTooltipController& controller() { return StudioInstantTooltipController::shared(); }
    static void enter(QWidget* widget) {
        // The event is sent synchronously to the widget, so the real pointer need not move and the
        // result can be checked on the next line.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
    QWidget window;
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
};

TEST_F(StudioInstantTooltipTest, ShowsAtOnceBelowTheAnchorAndReplaces) {
    auto* tip1 = InstantTooltip::attach(first, "First hint", QStringLiteral("⌘1"));
    auto* tip2 = InstantTooltip::attach(second, "Second hint");
    enter(first);
    ASSERT_TRUE(controller().isVisible());
    EXPECT_EQ(controller().activeAnchorID(), tip1->anchorID());
    EXPECT_EQ(controller().pill()->shortcutText(), "Ctrl+1");
    const QRect anchor(first->mapToGlobal(QPoint(0, 0)), first->size());
    // The panel starts 4 px above the anchor's lower edge: for a top of 200 and a height of 24 it
    // is 200 + 24 + 6 - 10 = 220.
    EXPECT_EQ(controller().panel()->geometry().top(), anchor.top() + anchor.height() + 6 - 10);
    EXPECT_EQ(controller().panel()->height(), 46);
    enter(second);
    EXPECT_EQ(controller().activeAnchorID(), tip2->anchorID());
    // A late leave of the first control does not hide the second's pill.
    leave(first);
    EXPECT_TRUE(controller().isVisible());
    leave(second);
    EXPECT_FALSE(controller().isVisible());
}

TEST_F(StudioInstantTooltipTest, EmptyTitleKeepsTheVisibleTooltip) {
    InstantTooltip::attach(first, "First hint");
    auto* empty = InstantTooltip::attach(second, "");
    enter(first);
    const auto active = controller().activeAnchorID();
    enter(second);
    EXPECT_TRUE(controller().isVisible());
    EXPECT_EQ(controller().activeAnchorID(), active);
    // Hiding by ID acts on the active anchor alone; the empty tip never became active, so the
    // first pill stays.
    controller().hide(empty->anchorID());
    EXPECT_TRUE(controller().isVisible());
    controller().hideAll();
    EXPECT_FALSE(controller().isVisible());
}

TEST_F(StudioInstantTooltipTest, ClicksAndKeysHideButStillArrive) {
    InstantTooltip::attach(first, "First hint");
    int clicks = 0;
    // The lambda holds a local by reference, so nothing may click this button once the test body
    // has ended.
    QObject::connect(second, &QPushButton::clicked, [&] { ++clicks; });
    enter(first);
    ASSERT_TRUE(controller().isVisible());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(controller().isVisible());
    EXPECT_EQ(clicks, 1);
    enter(first);
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_FALSE(controller().isVisible());
}

TEST_F(StudioInstantTooltipTest, TitleChangeUpdatesInPlaceAndHidingTheControlHidesThePill) {
    auto* tip = InstantTooltip::attach(first, "Short");
    enter(first);
    const int before = controller().panel()->width();
    tip->setTitle("A considerably longer hint text");
    EXPECT_GT(controller().panel()->width(), before);
    EXPECT_EQ(controller().pill()->titleText(), "A considerably longer hint text");
    first->hide();
    EXPECT_FALSE(controller().isVisible());
}

TEST(TooltipPillViewTest, EmptyShortcutIsNoShortcut) {
    TooltipPillView pill;
    pill.configure("Hint", QString(), false);
    const int without = pill.intrinsicPillSize().width();
    EXPECT_FALSE(pill.shortcutText().has_value());
    pill.configure("Hint", QStringLiteral("Ctrl+P"), true);
    // A shortcut must widen the pill by more than 17 over the width measured without one.
    EXPECT_GT(pill.intrinsicPillSize().width(), without + 17);
    EXPECT_TRUE(pill.usesDarkLook());
}

}  // namespace

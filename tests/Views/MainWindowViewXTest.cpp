#include "State/KorvaneAppState.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioInstantTooltipController.h"
#include "Views/Common/StudioPanelSplitter.h"
#include "Views/Common/TooltipPillView.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarModeTabButton.h"
#include "Views/TitlebarPinButton.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Real pointer input through the X server, as a person would give it.
using XTools::movePointer;
using XTools::waitUntil;
using XTools::xdotool;

class MainWindowViewXTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1240, 820);
        view.move(40, 40);
        view.show();
        view.activateWindow();
        // A loaded machine can take a while to hand focus to a new window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view, hangFence(20000)));
    }
    KorvaneAppState state{false};
    MainWindowView view{state};
};

TEST_F(MainWindowViewXTest, HoverShowsTheTooltipBelowAndAClickHidesIt) {
    QWidget* tab = view.toolbar()->tab(AppMode::editor);
    ASSERT_TRUE(movePointer(tab->mapToGlobal(tab->rect().center())));
    auto& tooltips = StudioInstantTooltipController::shared();
    ASSERT_TRUE(waitUntil([&] { return tooltips.isVisible(); }));
    EXPECT_EQ(tooltips.pill()->titleText(), "Switch to Edit");
    EXPECT_EQ(tooltips.pill()->shortcutText(), "Ctrl+2");
    const QRect anchor(tab->mapToGlobal(QPoint(0, 0)), tab->size());
    EXPECT_EQ(tooltips.panel()->geometry().top(), anchor.bottom() + 1 + 6 - 10);
    xdotool({"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return !tooltips.isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return state.mode() == AppMode::editor; }));
}

TEST_F(MainWindowViewXTest, SplitterDragsWithThePointer) {
    state.setMode(AppMode::editor);
    QApplication::processEvents();
    StudioPanelSplitter* splitter = view.splitter();
    ASSERT_NE(splitter, nullptr);
    const QPoint start = splitter->mapToGlobal(splitter->rect().center());
    ASSERT_TRUE(movePointer(start));
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(movePointer(start - QPoint(60, 0)));
    ASSERT_TRUE(movePointer(start - QPoint(100, 0)));
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([&] { return view.inspectorWidth() == 416; })) << view.inspectorWidth();
    EXPECT_EQ(view.inspectorPane()->width(), 416);
    ASSERT_TRUE(movePointer(view.splitter()->mapToGlobal(view.splitter()->rect().center())));
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(waitUntil([&] { return view.inspectorWidth() == 316; })) << view.inspectorWidth();
}

// Mode tabs clicked with the mouse leave no focus ring anywhere in the band, also when the page left
// behind held the focus (Qt hands it on as if Tab were pressed); a real Tab press draws the ring.
TEST_F(MainWindowViewXTest, ClicksLeaveNoFocusRingButTabDoes) {
    const auto ringed = [&] {
        for (const StudioButton* button : view.findChildren<StudioButton*>()) {
            if (button->showsFocusRing()) return button;
        }
        return static_cast<const StudioButton*>(nullptr);
    };
    // Something on the page that a click gives the keyboard to, as a person's click on it would.
    const auto focusPage = [&] {
        for (QWidget* widget : view.findChildren<QWidget*>()) {
            if (widget->isVisible() && (widget->focusPolicy() & Qt::ClickFocus) &&
                !view.toolbar()->isAncestorOf(widget)) {
                widget->setFocus(Qt::MouseFocusReason);
                return true;
            }
        }
        return false;
    };
    int handedOn = 0;
    for (const AppMode mode : {AppMode::editor, AppMode::browse, AppMode::collage, AppMode::combine, AppMode::editor}) {
        handedOn += focusPage() ? 1 : 0;
        QWidget* tab = view.toolbar()->tab(mode);
        ASSERT_TRUE(movePointer(tab->mapToGlobal(tab->rect().center())));
        xdotool({"click", "1"});
        ASSERT_TRUE(waitUntil([&] { return state.mode() == mode; }));
        QApplication::processEvents();
        EXPECT_EQ(ringed(), nullptr) << static_cast<int>(mode);
    }
    EXPECT_GT(handedOn, 0);
    const StudioButton* focused = nullptr;
    for (int presses = 0; presses < 40 && !focused; ++presses) {
        const QWidget* before = QApplication::focusWidget();
        xdotool({"key", "Tab"});
        waitUntil([&] { return QApplication::focusWidget() != before; });  // the press has moved the focus
        focused = qobject_cast<const StudioButton*>(QApplication::focusWidget());
    }
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->showsFocusRing());
}

}  // namespace

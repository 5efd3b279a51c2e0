/*
 * Tests the main window's content view and its titlebar controls without a real pointer. The
 * fixture ties a view to an application state: tests switch the mode through the state or by
 * clicking tabs, then read the panes and toolbar back from the view. Panes are fetched anew after
 * a switch, because each mode has its own. The last test builds the pin and a tab on their own and
 * compares their colours under a light and a dark palette.
 */
#include "State/KorvaneAppState.h"
#include "Views/Common/StudioAppearance.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioPanelSplitter.h"
#include "Views/Common/StudioTitlebarDragOutButton.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarModeTabButton.h"
#include "Views/TitlebarPinButton.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh state and a shown view 1240 wide, the figure the pane width sums below
// rely on. A view that never gets exposed fails in SetUp, and the test body is then skipped.
class MainWindowViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1240, 820);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, hangFence(5000)));
    }
    // Must stay declared before the view, which is constructed from it: members are built in this
    // order and destroyed in reverse, so the state outlives the view.
    KorvaneAppState state{false};
    MainWindowView view{state};
};

TEST_F(MainWindowViewTest, BrowseHasNoInspectorAndOtherModesDo) {
    EXPECT_EQ(view.splitter(), nullptr);
    EXPECT_EQ(view.inspectorPane(), nullptr);
    EXPECT_EQ(view.stagePane()->width(), 1240);
    for (const AppMode mode : {AppMode::editor, AppMode::combine, AppMode::collage}) {
        state.setMode(mode);
        QApplication::processEvents();
        // Fatal on purpose, since the next lines dereference the splitter.
        ASSERT_NE(view.splitter(), nullptr);
        EXPECT_EQ(view.splitter()->width(), 6);
        EXPECT_EQ(view.inspectorPane()->width(), 316);
        EXPECT_GE(view.stagePane()->width(), 520);
        // Stage, splitter and inspector fill the window without gap or overlap: 1240 - 6 - 316
        // leaves 918 for the stage, well above the minimum of 520.
        EXPECT_EQ(view.stagePane()->width() + 6 + 316, 1240);
    }
}

TEST_F(MainWindowViewTest, ASwitchedModeShowsItsPanesAtOnce) {
    // Work that follows a switch in the same turn (pictures decoded after a launch with files)
    // may hold the event loop for seconds: the new page must already stand, the old one gone.
    QWidget* browse = view.stagePane();
    state.setMode(AppMode::combine);
    EXPECT_FALSE(browse->isVisible());
    EXPECT_TRUE(view.stagePane()->isVisible());
    EXPECT_TRUE(view.inspectorPane()->isVisible());
    EXPECT_TRUE(view.splitter()->isVisible());
    EXPECT_EQ(view.stagePane()->width() + 6 + 316, 1240);
}

TEST_F(MainWindowViewTest, InspectorWidthSurvivesModeSwitches) {
    state.setMode(AppMode::editor);
    view.setInspectorWidth(400);
    state.setMode(AppMode::combine);
    QApplication::processEvents();
    EXPECT_EQ(view.inspectorPane()->width(), 400);
    // Browse has no inspector pane, so the width of 400 has to be remembered somewhere other than
    // in the pane to reach collage.
    state.setMode(AppMode::browse);
    state.setMode(AppMode::collage);
    QApplication::processEvents();
    EXPECT_EQ(view.inspectorPane()->width(), 400);
}

TEST_F(MainWindowViewTest, TabsSwitchModesAndTheCurrentTabDoesNothing) {
    QSignalSpy changes(&state, &KorvaneAppState::modeChanged);
    std::vector<AppMode> handled;
    view.setModeChangeHandler([&](AppMode mode) { handled.push_back(mode); });
    QTest::mouseClick(view.toolbar()->tab(AppMode::browse), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
    QTest::mouseClick(view.toolbar()->tab(AppMode::combine), Qt::LeftButton);
    EXPECT_EQ(state.mode(), AppMode::combine);
    EXPECT_TRUE(view.toolbar()->tab(AppMode::combine)->isSelected());
    EXPECT_FALSE(view.toolbar()->tab(AppMode::browse)->isSelected());
    // Comparing the whole list shows that the handler ran once, for combine, and not for the click
    // on the tab that was already current.
    EXPECT_EQ(handled, std::vector<AppMode>{AppMode::combine});
}

TEST_F(MainWindowViewTest, ToolbarReadoutDrivesPinDragSizeAndZoom) {
    EXPECT_FALSE(view.toolbar()->pinButton()->isEnabled());
    EXPECT_FALSE(view.toolbar()->dragOutButton()->isEnabledState());
    EXPECT_FALSE(view.toolbar()->dimensionsLabel()->isVisible());
    // No events are processed before the expectations that follow, so installing a provider has to
    // refresh the toolbar within the call.
    view.setToolbarReadoutProvider([](AppMode) {
        WindowToolbarReadout readout;
        readout.canExport = true;
        readout.dimensions = QSize(1920, 1080);
        readout.zoom = {0.5, false, false, 0.1, 6, false, std::nullopt};
        return readout;
    });
    EXPECT_TRUE(view.toolbar()->pinButton()->isEnabled());
    EXPECT_TRUE(view.toolbar()->dragOutButton()->isEnabledState());
    EXPECT_TRUE(view.toolbar()->dimensionsLabel()->isVisible());
    EXPECT_EQ(view.toolbar()->dimensionsLabel()->text(), QStringLiteral("1920 × 1080"));
    EXPECT_EQ(view.toolbar()->zoomGroup()->state().effectiveScale, 0.5);
    int pins = 0;
    WindowToolbarActions actions;
    actions.pin = [&] { ++pins; };
    view.setToolbarActions(actions);
    QTest::mouseClick(view.toolbar()->pinButton(), Qt::LeftButton);
    EXPECT_EQ(pins, 1);
    // The mode tabs still work with actions that leave mode selection out.
    QTest::mouseClick(view.toolbar()->tab(AppMode::editor), Qt::LeftButton);
    EXPECT_EQ(state.mode(), AppMode::editor);
}

TEST_F(MainWindowViewTest, TabsAreCentredInTheBand) {
    const QWidget* first = view.toolbar()->tab(AppMode::browse);
    const QWidget* last = view.toolbar()->tab(AppMode::collage);
    const int left = first->mapTo(view.toolbar(), QPoint(0, 0)).x();
    const int right = last->mapTo(view.toolbar(), QPoint(last->width(), 0)).x();
    // Both edges are in toolbar coordinates, the right one just past the last tab. With a toolbar
    // 1240 wide their midpoint must lie between 619 and 621; the one pixel of slack absorbs
    // rounding.
    EXPECT_NEAR((left + right) / 2.0, view.toolbar()->width() / 2.0, 1.0);
    EXPECT_EQ(first->height(), 26);
}

// Switched while shown, the window repaints in the chosen appearance: the header band and the
// selected tab take that appearance's fixed colours.
TEST_F(MainWindowViewTest, RepaintsInTheChosenAppearance) {
    using Preference = StudioAppearance::Preference;
    struct Case {
        Preference preference;
        QRgb band, selectedTab;
    };
    for (const Case& c : {Case{Preference::light, qRgb(243, 244, 247), qRgb(41, 122, 250)},
                          Case{Preference::dark, qRgb(26, 27, 31), qRgb(64, 143, 255)}}) {
        SCOPED_TRACE(c.preference == Preference::dark ? "dark" : "light");
        StudioAppearance::shared().setPreference(c.preference);
        QApplication::processEvents();
        const QImage image = view.grab().toImage();
        const QWidget* tab = view.toolbar()->tab(AppMode::browse);
        EXPECT_EQ(image.pixel(4, 4), c.band);
        // Samples 3 pixels in from the tab's left edge at half height, clear of its corners.
        // pixel() counts device pixels while mapTo() gives logical ones, so the two agree at a
        // device pixel ratio of 1.
        EXPECT_EQ(image.pixel(tab->mapTo(&view, QPoint(3, tab->height() / 2))), c.selectedTab);
    }
    // The appearance is shared by the whole process and would carry over into later tests. The
    // checks in the loop are non-fatal, so this line is reached even when a colour differs.
    StudioAppearance::shared().setPreference(Preference::system);
}

// Fixed colours (8 bits per channel), so a changed theme value or opacity shows up here.
TEST(TitlebarControlsTest, PinAndTabColours) {
    struct Case {
        bool dark;
        QRgb disabledPinFill, disabledPinIcon, selectedTabBackground, hoveredTabText;
    };
    // Only the palette's window colour differs between the two passes, so the controls must derive
    // light or dark from it. The alpha of 179 in the disabled fill is about 70 % of 255.
    for (const Case& c :
         {Case{false, qRgba(255, 255, 255, 179), qRgba(0, 0, 0, 45), qRgb(41, 122, 250), qRgba(0, 0, 0, 224)},
          Case{true, qRgba(38, 41, 47, 179), qRgba(255, 255, 255, 47), qRgb(64, 143, 255),
               qRgba(255, 255, 255, 235)}}) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        QPalette palette;
        palette.setColor(QPalette::Window, c.dark ? QColor(30, 31, 36) : QColor(246, 246, 248));
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));

        TitlebarPinButton pin;
        pin.setPalette(palette);
        pin.setEnabled(false);
        // The pointer enters a disabled pin, so the colours expected next are the disabled ones
        // even under hover.
        QApplication::sendEvent(&pin, &enter);
        EXPECT_EQ(pin.fillColor().rgba(), c.disabledPinFill);
        EXPECT_EQ(pin.iconColor().rgba(), c.disabledPinIcon);
        EXPECT_EQ(pin.sizeHint(), QSize(30, 26));

        TitlebarModeTabButton tab(AppMode::editor);
        tab.setPalette(palette);
        tab.setSelected(true);
        QApplication::sendEvent(&tab, &enter);
        EXPECT_EQ(tab.foregroundColor().rgba(), qRgb(255, 255, 255));
        EXPECT_EQ(tab.backgroundColor().rgba(), c.selectedTabBackground);
        EXPECT_EQ(tab.sizeHint().height(), 26);
        // The tab was entered while selected and never left. Deselecting it must therefore reveal
        // the hovered text colour, which the white of the selected state had covered until now.
        tab.setSelected(false);
        EXPECT_EQ(tab.foregroundColor().rgba(), c.hoveredTabText);
    }
}

}  // namespace

#include "State/KorvaneAppState.h"
#include "Views/Common/StudioAppearance.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioPanelSplitter.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/StudioTitlebarDragOutButton.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarModeTabButton.h"
#include "Views/TitlebarPinButton.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1240, 820);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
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
        ASSERT_NE(view.splitter(), nullptr);
        EXPECT_EQ(view.splitter()->width(), 6);
        EXPECT_EQ(view.inspectorPane()->width(), 316);
        EXPECT_GE(view.stagePane()->width(), 520);
        EXPECT_EQ(view.stagePane()->width() + 6 + 316, 1240);
    }
}

TEST_F(MainWindowViewTest, InspectorWidthSurvivesModeSwitches) {
    state.setMode(AppMode::editor);
    view.setInspectorWidth(400);
    state.setMode(AppMode::combine);
    QApplication::processEvents();
    EXPECT_EQ(view.inspectorPane()->width(), 400);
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
    EXPECT_EQ(handled, std::vector<AppMode>{AppMode::combine});
}

TEST_F(MainWindowViewTest, ToolbarReadoutDrivesPinDragSizeAndZoom) {
    EXPECT_FALSE(view.toolbar()->pinButton()->isEnabled());
    EXPECT_FALSE(view.toolbar()->dragOutButton()->isEnabledState());
    EXPECT_FALSE(view.toolbar()->dimensionsLabel()->isVisible());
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
    EXPECT_NEAR((left + right) / 2.0, view.toolbar()->width() / 2.0, 1.0);
    EXPECT_EQ(first->height(), 26);
}

// Renders the window in both appearances for a look by eye: KORVANE_SNAPSHOT_DIR=/some/dir.
TEST_F(MainWindowViewTest, SnapshotsWhenAsked) {
    const QString dir = qEnvironmentVariable("KORVANE_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set KORVANE_SNAPSHOT_DIR to render snapshots";
    view.setToolbarReadoutProvider([](AppMode mode) {
        WindowToolbarReadout readout;
        readout.canExport = mode != AppMode::browse;
        if (mode != AppMode::browse) readout.dimensions = QSize(1920, 1080);
        readout.zoom = {0.37, false, false, 0.1, 6, mode == AppMode::browse, std::nullopt};
        return readout;
    });
    for (const bool dark : {false, true}) {
        StudioAppearance::shared().setPreference(dark ? StudioAppearance::Preference::dark
                                                      : StudioAppearance::Preference::light);
        for (const AppMode mode : {AppMode::browse, AppMode::editor}) {
            state.setMode(mode);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            view.grab().save(QDir(dir).filePath(QStringLiteral("main-%1-%2.png")
                                                    .arg(dark ? "dark" : "light")
                                                    .arg(static_cast<int>(mode))));
        }
    }
    StudioAppearance::shared().setPreference(StudioAppearance::Preference::system);
}

TEST(TitlebarControlsTest, PinAndTabColours) {
    TitlebarPinButton pin;
    pin.setEnabled(false);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&pin, &enter);
    EXPECT_EQ(pin.fillColor(), StudioTheme::withOpacity(StudioTheme::cardBackground(&pin), 0.7));
    EXPECT_EQ(pin.iconColor(), StudioTheme::withOpacity(StudioTheme::subtleText(&pin), 0.32));
    EXPECT_EQ(pin.sizeHint(), QSize(30, 26));

    TitlebarModeTabButton tab(AppMode::editor);
    tab.setSelected(true);
    QApplication::sendEvent(&tab, &enter);
    EXPECT_EQ(tab.foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(tab.backgroundColor(), StudioTheme::accent(&tab));
    EXPECT_EQ(tab.sizeHint().height(), 26);
    tab.setSelected(false);
    EXPECT_EQ(tab.foregroundColor(), StudioTheme::primaryText(&tab));
}

}  // namespace

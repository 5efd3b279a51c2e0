/*
 * Feeds zoom states to the control group and checks which buttons work, what the centre shows and
 * which signals clicks send. The state goes in through setState, and the label, text colour,
 * enabled buttons and tooltip are derived from it. The limit and help-text rules are static, so
 * some tests call them with a bare state and no widget.
 */
#include "Views/Common/StudioZoomControlGroup.h"

#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioTheme.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

StudioZoomControlState at(double scale, bool fit = false, bool actual = false) {
    StudioZoomControlState state;
    state.effectiveScale = scale;
    state.isFitToWindow = fit;
    state.isActualSize = actual;
    state.isDisabled = false;
    return state;
}

TEST(StudioZoomControlGroupTest, ButtonLimitsUseTheHalfPercentTolerance) {
    struct Case {
        double scale;
        bool canOut;
        bool canIn;
    };
    // With limits of 0.1 and 6, a scale within 0.005 of a limit counts as being there: 0.104
    // cannot go lower, 0.106 can. A scale past the limit, such as 9.6, can still zoom out.
    const Case cases[] = {
        {0.104, false, true}, {0.106, true, true}, {5.996, true, false}, {5.994, true, true}, {9.6, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(StudioZoomControlGroup::canZoomOut(at(c.scale)), c.canOut) << c.scale;
        EXPECT_EQ(StudioZoomControlGroup::canZoomIn(at(c.scale)), c.canIn) << c.scale;
    }
    StudioZoomControlState grid = at(1.2);
    grid.minScale = 0.5952380952380952;
    grid.maxScale = 1.7857142857142858;
    EXPECT_TRUE(StudioZoomControlGroup::canZoomOut(grid));
    // 1.785 is about 0.0007 below this state's own maximum, so it already counts as reached.
    grid.effectiveScale = 1.785;
    EXPECT_FALSE(StudioZoomControlGroup::canZoomIn(grid));
}

TEST(StudioZoomControlGroupTest, DisabledGroupShowsDashAndDisablesEverything) {
    StudioZoomControlGroup group;
    // The state is also at actual size, which shows that being disabled wins over the actual-size
    // look.
    StudioZoomControlState state = at(1, false, true);
    state.isDisabled = true;
    group.setState(state);
    EXPECT_EQ(group.centerButton()->label(), "—");
    EXPECT_FALSE(group.zoomOutButton()->isEnabled());
    EXPECT_FALSE(group.centerButton()->isEnabled());
    EXPECT_FALSE(group.zoomInButton()->isEnabled());
    EXPECT_EQ(group.centerTextColor(), StudioTheme::withOpacity(StudioTheme::subtleText(&group), 0.45));
}

TEST(StudioZoomControlGroupTest, CentreColourAndHelpFollowPriority) {
    StudioZoomControlGroup group;
    // Fit and actual size can both hold, when the image fits at 100%; fit then decides both colour
    // and help.
    group.setState(at(1, true, true));
    EXPECT_EQ(group.centerTextColor(), StudioTheme::accent(&group));
    EXPECT_EQ(StudioZoomControlGroup::centerHelpText(group.state()), "Fit to Window · Click for 100%");
    group.setState(at(1, false, true));
    EXPECT_EQ(group.centerTextColor(), QColor::fromRgbF(0.2f, 0.83f, 0.6f));
    EXPECT_EQ(StudioZoomControlGroup::centerHelpText(group.state()), "100% Actual Size · Click to Fit Window");
    group.setState(at(0.37));
    EXPECT_EQ(group.centerTextColor(), StudioTheme::primaryText(&group));
    EXPECT_EQ(group.centerButton()->label(), "37%");
    EXPECT_EQ(StudioZoomControlGroup::centerHelpText(group.state()), "Zoom 37% · Click to Restore 100%");
    // setState passes the help text on to the button's tooltip too.
    EXPECT_EQ(InstantTooltip::of(group.centerButton())->title(), "Zoom 37% · Click to Restore 100%");
    StudioZoomControlState grid = at(1.2, true);
    // The override wins even though this state is also fit to the window.
    grid.centerHelpOverride = QStringLiteral("grid help");
    EXPECT_EQ(StudioZoomControlGroup::centerHelpText(grid), "grid help");
    EXPECT_EQ(InstantTooltip::of(group.zoomInButton())->shortcut(), QStringLiteral("⌘+"));
}

TEST(StudioZoomControlGroupTest, ClicksReportTheThreeActions) {
    StudioZoomControlGroup group;
    group.setState(at(1.5));
    group.show();
    QSignalSpy out(&group, &StudioZoomControlGroup::zoomOutRequested);
    QSignalSpy toggle(&group, &StudioZoomControlGroup::toggleActualOrFitRequested);
    QSignalSpy in(&group, &StudioZoomControlGroup::zoomInRequested);
    QTest::mouseClick(group.zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(group.centerButton(), Qt::LeftButton);
    QTest::mouseClick(group.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(toggle.count(), 1);
    EXPECT_EQ(in.count(), 1);
    // 6 is the upper limit, so the button is disabled and the click sends no further signal.
    group.setState(at(6));
    QTest::mouseClick(group.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(in.count(), 1);
    EXPECT_GE(group.centerButton()->width(), 42);
}

}  // namespace

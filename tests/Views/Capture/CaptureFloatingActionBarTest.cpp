/*
 * Shows the action bar with two recording callbacks, checks where its seven pills lie, then sends
 * mouse events straight to each pill. The first six report an action through one callback and the
 * last calls the cancel callback.
 */
#include "Views/Capture/CaptureActionPillButton.h"
#include "Views/Capture/CaptureFloatingActionBar.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

TEST(CaptureFloatingActionBarTest, PillsReportTheirActionsAndADragOffCancelsTheClick) {
    std::optional<CaptureOverlayAction> reported;
    int cancels = 0;
    CaptureFloatingActionBar bar([&](CaptureOverlayAction action) { reported = action; }, [&] { ++cancels; }, nullptr);
    bar.show();
    ASSERT_EQ(bar.size(), QSize(430, 38));
    const auto& pills = bar.buttons();
    ASSERT_EQ(pills.size(), 7);
    const QRect frames[] = {{6, 5, 66, 28},   {76, 5, 66, 28},  {146, 5, 66, 28}, {216, 5, 68, 28},
                            {288, 5, 66, 28}, {358, 5, 32, 28}, {394, 5, 30, 28}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pills[i]->geometry(), frames[i]) << i;

    const CaptureOverlayAction actions[] = {CaptureOverlayAction::edit,      CaptureOverlayAction::copy,
                                            CaptureOverlayAction::pin,       CaptureOverlayAction::ocr,
                                            CaptureOverlayAction::quickSave, CaptureOverlayAction::scrolling};
    for (int i = 0; i < 6; ++i) {
        // Cleared before each click, so a pill that reports nothing fails here and does not pass
        // on the previous pill's action.
        reported.reset();
        QTest::mouseClick(pills[i], Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(reported, actions[i]) << i;
    }
    QTest::mouseClick(pills[6], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(cancels, 1);

    // Pressing a pill, moving off it and releasing does nothing.
    reported.reset();
    QTest::mousePress(pills[1], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(pills[1]->isPressed());
    // The point is relative to the pill, which is 66 wide, so x 90 is outside it. On the bar that
    // is 76 + 90 = 166, over the next pill, which must not report either.
    QTest::mouseRelease(pills[1], Qt::LeftButton, {}, QPoint(90, 10));
    EXPECT_FALSE(reported);
    EXPECT_FALSE(pills[1]->isPressed());
}

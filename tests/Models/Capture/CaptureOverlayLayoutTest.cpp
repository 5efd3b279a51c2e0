/*
 * Checks where the parts drawn over a capture screen go, from the action bar and size label to the
 * loupe and toast, and how selection handles catch the pointer and reshape a rectangle. The layout
 * calls take plain sizes and rectangles and return frames, origins or text, so the tests need no
 * window. Expected values are worked out by hand with y growing downwards. One result can feed
 * another call: the top hint's frame goes into the label placement, which must steer clear of it.
 */
#include "Models/Capture/CaptureOverlayLayout.h"
#include "Models/Capture/SelectionHandle.h"

#include <gtest/gtest.h>

namespace Layout = CaptureOverlayLayout;

namespace {

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
    EXPECT_DOUBLE_EQ(actual.width(), expected.width());
    EXPECT_DOUBLE_EQ(actual.height(), expected.height());
}

}  // namespace

TEST(CaptureOverlayLayoutTest, ActionBarPlacement) {
    const QSizeF view(1440, 900);
    // The bar is 430 × 38 and sits 10 pt off the selection. In the second case 870 + 10 + 38 = 918
    // overshoots 900, so it goes to 400 - 10 - 38 = 352. In the last, right alignment gives 1439.6
    // - 430 = 1009.6, past the limit of 1440 - 10 - 430 = 1000.
    struct Case {
        QRectF selection;
        QRectF bar;
    } const cases[] = {
        // Below, right-aligned.
        {QRectF(500, 200, 600, 300), QRectF(670, 510, 430, 38)},
        // Ends 30 pt above the bottom: above the selection.
        {QRectF(500, 400, 600, 470), QRectF(670, 352, 430, 38)},
        // Whole display: inside, 10 pt above the bottom and from the right edge.
        {QRectF(0, 0, 1440, 900), QRectF(1000, 852, 430, 38)},
        // Narrow near the left edge: left-aligned, reaching past the selection's right edge.
        {QRectF(20, 100, 200, 100), QRectF(20, 210, 430, 38)},
        // Near the right edge: kept 10 pt inside.
        {QRectF(1300, 100, 139.6, 100), QRectF(1000, 210, 430, 38)},
    };
    for (const Case& c : cases) expectRect(Layout::actionBarFrame(c.selection, view), c.bar);
}

TEST(CaptureOverlayLayoutTest, SizeLabelStaysClearOfTheTopHint) {
    const QSizeF view(1440, 900);
    // The hint spans y 18 to 42, so a label pushed below it lands at 48, leaving 6 pt between
    // them.
    const QRectF hint = Layout::topHintFrame(240, view);
    EXPECT_EQ(hint, QRectF(600, 18, 240, 24));
    const struct {
        QRectF selection;
        std::optional<QRectF> hint;
        QPointF label;
    } cases[] = {
        {QRectF(700, 20, 50, 50), hint, QPointF(700, 48)},          // under the hint: moved below it
        {QRectF(700, 20, 50, 50), std::nullopt, QPointF(700, 28)},  // no hint shown
        {QRectF(100, 20, 50, 50), hint, QPointF(100, 28)},          // beside the hint
        {QRectF(700, 300, 50, 50), hint, QPointF(700, 272)},        // far below it
    };
    for (const auto& c : cases)
        EXPECT_EQ(Layout::sizeLabelOrigin(c.selection, 80, view, c.hint), c.label) << c.selection.x();
}

TEST(CaptureOverlayLayoutTest, SizeLabelAboveOrInsideAndPixelText) {
    const QSizeF view(1440, 900);
    EXPECT_EQ(Layout::sizeLabelOrigin(QRectF(100, 200, 50, 50), 80, view), QPointF(100, 172));
    // Within 32 pt of the top: inside, 8 pt below the top edge.
    EXPECT_EQ(Layout::sizeLabelOrigin(QRectF(100, 20, 50, 50), 80, view), QPointF(100, 28));
    // An 80 pt label starting at 1400 would run to 1480, past the view, so it is pulled left to
    // end at 1410.
    EXPECT_EQ(Layout::sizeLabelOrigin(QRectF(1400, 200, 30, 50), 80, view), QPointF(1330, 172));
    EXPECT_EQ(Layout::pixelSizeText(QSizeF(100, 50), 2), QStringLiteral("200 × 100"));
    // 0.2 pt × 2 is 0.4 pixels, which would round to 0; a side is shown as at least 1.
    EXPECT_EQ(Layout::pixelSizeText(QSizeF(0.2, 50), 2), QStringLiteral("1 × 100"));
    EXPECT_EQ(Layout::labelPillWidth(60.2, 1440), 81);
    EXPECT_EQ(Layout::labelPillWidth(2000, 1440), 1408);
}

TEST(CaptureOverlayLayoutTest, LoupeFlipsNearEdgesAndStaysInside) {
    const QSizeF view(1440, 900);
    EXPECT_EQ(Layout::loupeOrigin(QPointF(100, 100), view), QPointF(120, 120));
    EXPECT_EQ(Layout::loupeOrigin(QPointF(1400, 850), view), QPointF(1400 - 152, 850 - 180));
    // Each axis flips by itself: x has room and stays 20 pt right of the pointer, while y flips to
    // 890 - 180 = 710.
    EXPECT_EQ(Layout::loupeOrigin(QPointF(140, 890), view), QPointF(160, 710));
    expectRect(
        Layout::loupeBrightRect(CaptureSelectionGeometry::MagnifierBrightRegion::bottomHalf, QRectF(0, 0, 110, 110)),
        QRectF(0, 55, 110, 55));
}

TEST(CaptureOverlayLayoutTest, WindowLabelRecordAndScreenRect) {
    CapturableWindowInfo window{7, QStringLiteral("Files"), QString(), QRectF(0, 0, 1440, 900)};
    EXPECT_EQ(Layout::windowLabelText(window, 2), QStringLiteral("Files  (2880 × 1800)"));
    window.title = QStringLiteral("Home");
    EXPECT_EQ(Layout::windowLabelText(window, 1), QStringLiteral("Files — Home  (1440 × 900)"));

    const auto whole = Layout::regionRecord(3, QRectF(0, 0, 800, 600), QSizeF(800, 600));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(whole, (CaptureRegionRecord{3, QRectF(0, 0, 1, 1)}));
    // Each value is divided by the display's size on its axis, so 200 / 800 and 150 / 600 both
    // give 0.25. The height is not cut: 0.25 + 1 reaches past the bottom.
    const auto part = Layout::regionRecord(3, QRectF(200, 150, 400, 600), QSizeF(800, 600));
    EXPECT_EQ(part, (CaptureRegionRecord{3, QRectF(0.25, 0.25, 0.5, 1)}));
    expectRect(Layout::screenRect(QRectF(800, 0, 800, 1000), QRectF(10, 20, 30, 40)), QRectF(810, 20, 30, 40));
}

TEST(CaptureOverlayLayoutTest, ToastAndCountdownPlacement) {
    EXPECT_EQ(Layout::toastWidth(0), 160);
    // 200.2 + 56 rounds up to 257; its neighbours show the limits of 160 and 460.
    EXPECT_EQ(Layout::toastWidth(200.2), 257);
    EXPECT_EQ(Layout::toastWidth(900), 460);
    expectRect(Layout::toastFrame(200, QRectF(1600, 0, 1280, 1000)), QRectF(2140, 898, 200, 38));
    expectRect(Layout::countdownFrame(QRectF(0, 30, 1440, 870)), QRectF(652, 84, 136, 96));
}

TEST(CaptureOverlayLayoutTest, PrecisionHintFormatsScaleWithoutLocale) {
    EXPECT_FALSE(Layout::precisionStatusHint(std::nullopt, false));
    const auto zoom = Layout::precisionStatusHint(2.567, false);
    // Fatal, because the next check dereferences the optional.
    ASSERT_TRUE(zoom);
    EXPECT_TRUE(zoom->contains(QStringLiteral("2.6×"))) << zoom->toStdString();
    EXPECT_TRUE(Layout::precisionStatusHint(std::nullopt, true));
}

TEST(SelectionHandleTest, HitTestOrderAndResizeRules) {
    // On a tiny selection every handle is in reach: the top-left one wins.
    EXPECT_EQ(SelectionHandles::hitTest(QPointF(102, 102), QRectF(100, 100, 4, 4)), SelectionHandle::topLeft);
    // A point 9 pt below the bottom edge still catches the handle; the centre, 50 pt from every
    // edge, catches none.
    EXPECT_EQ(SelectionHandles::hitTest(QPointF(150, 209), QRectF(100, 100, 100, 100)), SelectionHandle::bottomCenter);
    EXPECT_FALSE(SelectionHandles::hitTest(QPointF(150, 150), QRectF(100, 100, 100, 100)));

    // The side or corner opposite the handle stays fixed. With (100, 100) fixed, a pointer at x =
    // 101 would leave a width of 1, which becomes 8, and a pointer at x = 900 is cut to 800,
    // giving a width of 700.
    const QRectF bounds(0, 0, 800, 600);
    // Dragging bottom-right past the top-left corner flips the rectangle.
    expectRect(
        SelectionHandles::resized(SelectionHandle::bottomRight, QRectF(100, 100, 100, 100), QPointF(50, 40), bounds),
        QRectF(50, 40, 50, 60));
    // Never under 8 pt.
    expectRect(
        SelectionHandles::resized(SelectionHandle::bottomRight, QRectF(100, 100, 100, 100), QPointF(101, 300), bounds),
        QRectF(100, 100, 8, 200));
    // The top edge only.
    expectRect(
        SelectionHandles::resized(SelectionHandle::topCenter, QRectF(100, 100, 100, 100), QPointF(500, 20), bounds),
        QRectF(100, 20, 100, 180));
    // The display edge cuts it.
    expectRect(
        SelectionHandles::resized(SelectionHandle::middleRight, QRectF(100, 100, 100, 100), QPointF(900, 0), bounds),
        QRectF(100, 100, 700, 100));
}

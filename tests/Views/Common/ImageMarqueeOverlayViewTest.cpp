/*
 * These tests drive the marquee overlay with synthetic mouse events and read back its selection
 * and callbacks. Input flows in through setInput, which must be called again after each change to
 * the struct; changes of selection come out through one callback and copied text through another.
 * Selections are stored as fractions of the view, and MarqueeGeometry::toView turns them back into
 * points for comparison. View and image are both 400 by 300 at the start, so one point is one
 * image pixel.
 */
#include "Views/Common/ImageMarqueeOverlayView.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

class MarqueeTest : public ::testing::Test {
protected:
    void SetUp() override {
        overlay.resize(400, 300);
        input.imagePixelSize = {400, 300};
        overlay.setInput(input);
        overlay.onSelectionChanged = [this](const std::optional<QRectF>& s) { reports.push_back(s); };
        overlay.onCopyText = [this](const QString& t) { copies.push_back(t); };
        overlay.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay, hangFence(5000)));
    }
    // The buttons argument is the state after the event, so a release passes NoButton. sendEvent
    // delivers directly, and its effects are visible as soon as this returns.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
        QMouseEvent event(type, at, at, overlay.mapToGlobal(at), Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(&overlay, &event);
    }
    // A single move jumps straight to the end point, so the dead zone matters only when the two
    // points are close together.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        send(QEvent::MouseMove, to, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
    }
    void withText() {
        input.hasText = true;
        // One word spans x 100 to 140 and y 100 to 112, in a line from 20 to 320. A point outside
        // the word hits nothing, and neither does one outside a given selection.
        input.textHitTest = [](QPointF p, bool line,
                               const std::optional<QRectF>& sel) -> std::optional<ImageMarqueeOverlayView::TextTarget> {
            const QRectF word(100, 100, 40, 12);
            if (!word.contains(p) || (sel && !sel->contains(p))) return std::nullopt;
            return ImageMarqueeOverlayView::TextTarget{line ? QRectF(20, 100, 300, 12) : word,
                                                       line ? "whole line" : "word"};
        };
        overlay.setInput(input);
    }
    ImageMarqueeOverlayView overlay;
    ImageMarqueeOverlayView::Input input;
    std::vector<std::optional<QRectF>> reports;
    std::vector<QString> copies;
};

TEST_F(MarqueeTest, DeadZoneThenCreate) {
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    send(QEvent::MouseMove, {102, 102}, Qt::LeftButton);
    EXPECT_TRUE(reports.empty());
    send(QEvent::MouseMove, {300, 250}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {300, 250}, Qt::NoButton);
    // The small move of 2 points reported nothing, and the release adds no second report after the
    // larger move.
    ASSERT_EQ(reports.size(), 1u);
    // From (100, 100) to (300, 250): 100/400 = 0.25 and 100/300 for the origin, 200/400 and
    // 150/300 for the size.
    EXPECT_EQ(*reports.back(), QRectF(0.25, 100.0 / 300, 0.5, 0.5));
    EXPECT_EQ(overlay.selection(), reports.back());
}

TEST_F(MarqueeTest, ClickAloneCreatesNothingAndClickOutsideClears) {
    send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton);
    EXPECT_TRUE(reports.empty());
    drag({100, 100}, {200, 200});
    // The selection spans 100 to 200 on both axes, so this press lands well outside it; clearing
    // is reported as an empty optional.
    send(QEvent::MouseButtonPress, {350, 280}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {350, 280}, Qt::NoButton);
    EXPECT_FALSE(reports.back().has_value());
    EXPECT_FALSE(overlay.selection().has_value());
}

TEST_F(MarqueeTest, TinySelectionsDependOnPixelSize) {
    // One point wide is one image pixel here, which is too small to keep. At 1600 by 1200 the same
    // drag covers four pixels and is kept.
    drag({100, 100}, {101, 130});
    EXPECT_FALSE(overlay.selection().has_value());
    input.imagePixelSize = {1600, 1200};
    overlay.setInput(input);
    drag({100, 100}, {101, 130});
    EXPECT_TRUE(overlay.selection().has_value());
}

TEST_F(MarqueeTest, ShiftSquaresAndOptionCentres) {
    // The larger distance, 40 across, sets the side, and the upward direction is kept: y runs from
    // 100 up to 60. With Alt the start becomes the centre, so 40 each way gives a side of 80 from
    // 60 to 140.
    drag({100, 100}, {140, 90}, Qt::ShiftModifier);
    EXPECT_EQ(MarqueeGeometry::toView(*overlay.selection(), {400, 300}), QRectF(100, 60, 40, 40));
    // Without clearing, the next press at (100, 100) would fall on the bottom left corner of the
    // existing square instead of on empty space.
    ImageMarqueeOverlayView::Input cleared;
    cleared.imagePixelSize = {400, 300};
    overlay.setInput(cleared);
    // The host cleared it; a new Option+Shift drag is centred.
    drag({100, 100}, {140, 90}, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(MarqueeGeometry::toView(*overlay.selection(), {400, 300}), QRectF(60, 60, 80, 80));
}

TEST_F(MarqueeTest, MoveAndResize) {
    drag({100, 100}, {200, 200});
    // The move is by (100, -30), which takes the origin from (100, 100) to (200, 70) and leaves
    // the size alone.
    drag({150, 150}, {250, 120});  // inside: move
    EXPECT_EQ(MarqueeGeometry::toView(*overlay.selection(), {400, 300}), QRectF(200, 70, 100, 100));
    // The press is at the middle of the left edge, since 70 + 50 = 120. The right edge stays at
    // 300, so the left one stops at 292.
    drag({200, 120}, {390, 120});  // left handle past the right edge: stops 8 short
    EXPECT_EQ(MarqueeGeometry::toView(*overlay.selection(), {400, 300}), QRectF(292, 70, 8, 100));
}

TEST_F(MarqueeTest, HostUpdatesDoNotUndoADrag) {
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    send(QEvent::MouseMove, {200, 200}, Qt::LeftButton);
    // The host pushes its own selection while the button is still down; the one being dragged has
    // to win.
    input.selection = QRectF(0, 0, 0.1, 0.1);
    overlay.setInput(input);
    EXPECT_EQ(overlay.selection(), reports.back());
    send(QEvent::MouseButtonRelease, {200, 200}, Qt::NoButton);
}

TEST_F(MarqueeTest, ClicksOnTextCopyWordOrLine) {
    withText();
    send(QEvent::MouseButtonPress, {110, 105}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {110, 105}, Qt::NoButton);
    send(QEvent::MouseButtonPress, {110, 105}, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, {110, 105}, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(copies, (std::vector<QString>{"word", "whole line"}));
    // With a selection elsewhere, a click on the text outside it clears the selection instead.
    drag({200, 200}, {300, 280});
    send(QEvent::MouseButtonPress, {110, 105}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {110, 105}, Qt::NoButton);
    // Still two copies from before, so the click that cleared the selection copied nothing.
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_FALSE(overlay.selection().has_value());
}

TEST_F(MarqueeTest, PanModeLetsClicksThrough) {
    input.mode = ImageMarqueeOverlayView::Mode::panDrag;
    input.selection = QRectF(0.1, 0.1, 0.5, 0.5);
    overlay.setInput(input);
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    // The selection covers x 40 to 240 and y 30 to 180, so the pixel sampled below lies in the
    // dimmed part.
    const QImage shot = overlay.grab().toImage();
    // Outside the selection is dimmed at 0.3; inside is left clear.
    EXPECT_GT(qAlpha(shot.pixel(390, 290)), 0);
}

}  // namespace

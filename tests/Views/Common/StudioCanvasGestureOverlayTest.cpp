/*
 * Feeds hand-made wheel, pinch, mouse and key events straight to the gesture overlay's handle
 * method and records what its callbacks report. A true return means the overlay took the event,
 * false that it goes on to the widgets below. The options set at the start of a test decide
 * whether scrolling flips, pans or passes through, and which drags pan. Time comes from a variable
 * the tests advance themselves, so waits between flips need no sleeping.
 */
#include "Views/Common/StudioCanvasGestureOverlay.h"
#include "support/HangFence.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        canvas = new QWidget(&window);
        // The canvas covers x 100 to 299 and y 50 to 249 of the window. Event positions are in
        // window coordinates, so the default (200, 150) is its centre and (20, 20) lies outside
        // it.
        canvas->setGeometry(100, 50, 200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));
        overlay = new StudioCanvasGestureOverlay(canvas);
        // The overlay reads its clock, in seconds, from here; a test lets time pass by adding to
        // now.
        overlay->uptime = [this] { return now; };
        overlay->onPinchZoom = [this](double f, bool option) { zooms.push_back({f, option}); };
        overlay->onPanDelta = [this](double dx, double dy) { pans.push_back({dx, dy}); };
        overlay->onFitWheelFlip = [this](int d) { flips.push_back(d); };
        overlay->onHandChanged = [this](bool h) { hands.push_back(h); };
    }
    void options(bool fit, bool canPan, bool space = false, bool direct = false) {
        StudioCanvasGestureOverlay::Options o;
        o.isFitToWindow = fit;
        o.canPan = canPan;
        o.allowSpacebarPan = space;
        o.allowDirectLeftDragPan = direct;
        overlay->setOptions(o);
    }
    // A notched wheel is an angle with no pixels; a precise scroll, as from a touchpad, carries
    // pixel distances as well.
    bool wheel(QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers mods = {},
               Qt::ScrollPhase phase = Qt::NoScrollPhase, QPointF at = {200, 150}) {
        QWheelEvent event(at, window.mapToGlobal(at), pixels, angle, Qt::NoButton, mods, phase, false);
        return overlay->handle(&event);
    }
    // As in Qt's own events, button is the one that changed and buttons those still down
    // afterwards: a move has no changed button, and a release no longer lists the released one.
    bool mouse(QEvent::Type type, Qt::MouseButton button, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
        return overlay->handle(&event);
    }
    bool key(QEvent::Type type, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        QKeyEvent event(type, Qt::Key_Space, mods, QStringLiteral(" "), repeat);
        return overlay->handle(&event);
    }
    QWidget window;
    QWidget* canvas = nullptr;
    StudioCanvasGestureOverlay* overlay = nullptr;
    double now = 100;
    std::vector<std::pair<double, bool>> zooms;
    std::vector<std::pair<double, double>> pans;
    std::vector<int> flips;
    std::vector<bool> hands;
};

TEST_F(GestureTest, CtrlWheelZoomsExponentially) {
    options(false, false);
    EXPECT_TRUE(wheel({0, 120}, {}, Qt::ControlModifier));
    EXPECT_TRUE(wheel({0, -120}, {}, Qt::ControlModifier | Qt::AltModifier));
    ASSERT_EQ(zooms.size(), 2u);
    // One notch of 120 gives exp(0.144), about 1.155, and a notch back gives its inverse, about
    // 0.866, so the two cancel out. Alt only sets the flag passed along with the factor.
    EXPECT_NEAR(zooms[0].first, std::exp(0.144), 1e-9);
    EXPECT_FALSE(zooms[0].second);
    EXPECT_NEAR(zooms[1].first, 0.866, 1e-3);
    EXPECT_TRUE(zooms[1].second);
    // Outside the canvas nothing is taken.
    EXPECT_FALSE(wheel({0, 120}, {}, Qt::ControlModifier, Qt::NoScrollPhase, {20, 20}));
}

TEST_F(GestureTest, PinchFactorIsClamped) {
    options(false, false);
    // The factor is 1 plus the gesture's value, kept between 0.5 and 2: 1.5 would give 2.5 and
    // becomes 2, -0.7 would give 0.3 and becomes 0.5, and 0.1 gives 1.1 unchanged.
    for (const double m : {1.5, -0.7, 0.1}) {
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(200, 150),
                                  QPointF(200, 150), window.mapToGlobal(QPointF(200, 150)), m, QPointF(), 0);
        EXPECT_TRUE(overlay->handle(&event));
    }
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_DOUBLE_EQ(zooms[0].first, 2);
    EXPECT_DOUBLE_EQ(zooms[1].first, 0.5);
    EXPECT_DOUBLE_EQ(zooms[2].first, 1.1);
}

TEST_F(GestureTest, PreciseScrollFlipsAfter42PointsAndWaits) {
    options(true, false);
    // Four steps of 10 make 40, just short of 42; the fifth makes 50 and flips forward. Each step
    // is taken even when nothing flips yet.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(wheel({0, -10}, {0, -10}));
    EXPECT_TRUE(flips.empty());
    wheel({0, -10}, {0, -10});
    EXPECT_EQ(flips, std::vector<int>{1});
    for (int i = 0; i < 5; ++i) wheel({0, -10}, {0, -10});
    EXPECT_EQ(flips.size(), 1u);  // within 0.16 s of the last flip
    now += 0.2;
    // This step alone is only 10, so the flip shows that distance scrolled during the wait still
    // counts.
    wheel({0, -10}, {0, -10});
    EXPECT_EQ(flips, (std::vector<int>{1, 1}));
    // A gesture's end clears a partial sum; momentum never flips.
    wheel({0, 30}, {0, 30});
    // Without this end the two scrolls of 30 would add up to 60 and flip; with it the second
    // starts from zero. The clock moves on by a second so that the wait cannot be what holds the
    // flip back.
    wheel({}, {}, {}, Qt::ScrollEnd);
    now += 1;
    wheel({0, 30}, {0, 30});
    EXPECT_EQ(flips.size(), 2u);
    EXPECT_TRUE(wheel({0, 100}, {0, 100}, {}, Qt::ScrollMomentum));
    EXPECT_EQ(flips.size(), 2u);
}

TEST_F(GestureTest, NotchedWheelFlipsEveryNotch) {
    options(true, false);
    // The clock stands still here, so the wait that spaces out precise flips does not apply to
    // notches: three in a row give three flips, and the last one goes back.
    wheel({0, -120});
    wheel({0, -120});
    wheel({0, 120});
    EXPECT_EQ(flips, (std::vector<int>{1, 1, -1}));
}

TEST_F(GestureTest, ScrollPansWhenPannableAndPassesOtherwise) {
    options(false, true);
    EXPECT_TRUE(wheel({0, 120}));
    ASSERT_EQ(pans.size(), 1u);
    // A notch of 120 moves the picture by 14 points.
    EXPECT_DOUBLE_EQ(pans[0].second, 14);
    EXPECT_TRUE(wheel({0, 0}, {0, 0}));  // swallowed even without movement
    EXPECT_EQ(pans.size(), 1u);
    options(false, false);
    EXPECT_FALSE(wheel({0, 120}));
}

TEST_F(GestureTest, SpaceBarRules) {
    options(false, true, true);
    // Space with Ctrl is left to others, while Shift does not stop hand mode.
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::ControlModifier));
    EXPECT_TRUE(hands.empty());
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::ShiftModifier));
    EXPECT_EQ(hands, std::vector<bool>{true});
    EXPECT_TRUE(key(QEvent::KeyPress, {}, true));    // repeat
    // Auto-repeat on X11 sends releases too. Taking one for a real release would drop hand mode
    // while the key is still down, so only a release without the repeat flag ends it.
    EXPECT_TRUE(key(QEvent::KeyRelease, {}, true));  // X11 repeat release keeps hand mode
    EXPECT_TRUE(overlay->isSpaceHeld());
    EXPECT_TRUE(key(QEvent::KeyRelease));
    EXPECT_EQ(hands, (std::vector<bool>{true, false}));

    auto* field = new QLineEdit(&window);
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // Some platforms do not give the field focus here, so the check runs only when it has it. A
    // space typed into a text field must reach the field and leave hand mode alone.
    if (QApplication::focusWidget() == field) {
        EXPECT_FALSE(key(QEvent::KeyPress));
        EXPECT_EQ(hands.size(), 2u);
    }
}

TEST_F(GestureTest, SpaceDragPansUntilTheButtonGoesUp) {
    options(false, true, true);
    key(QEvent::KeyPress);
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, Qt::LeftButton, {150, 100}, Qt::LeftButton));
    // Letting go of the key in the middle of a drag does not end the pan: the next move is still
    // taken and reports (10, -5), the step from (150, 100) to (160, 95).
    key(QEvent::KeyRelease);
    EXPECT_TRUE(mouse(QEvent::MouseMove, Qt::NoButton, {160, 95}, Qt::LeftButton));
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_EQ(pans[0], std::make_pair(10.0, -5.0));
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {160, 95}, Qt::NoButton));
    EXPECT_EQ(hands, (std::vector<bool>{true, false}));
    EXPECT_FALSE(overlay->isPanning());
}

TEST_F(GestureTest, SpaceDuringAToolDragWaitsForTheButton) {
    options(false, true, true);
    // Without space held the press belongs to the canvas's tool, and so does the rest of that
    // drag: its move and release pass through unpanned.
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::LeftButton, {150, 100}, Qt::LeftButton));
    EXPECT_TRUE(overlay->toolOwnsDrag());
    // The key is taken at once, but hand mode starts only when the button goes up, so a tool never
    // loses its drag halfway.
    EXPECT_TRUE(key(QEvent::KeyPress));
    EXPECT_TRUE(hands.empty());
    EXPECT_FALSE(mouse(QEvent::MouseMove, Qt::NoButton, {170, 100}, Qt::LeftButton));
    EXPECT_TRUE(pans.empty());
    EXPECT_FALSE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {170, 100}, Qt::NoButton));
    EXPECT_EQ(hands, std::vector<bool>{true});
}

TEST_F(GestureTest, MiddleAndDirectDrags) {
    options(false, false);
    // A middle drag pans only when the picture can be panned and the press lands on the canvas;
    // the first two presses each lack one of these.
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {150, 100}, Qt::MiddleButton));
    options(false, true);
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {20, 20}, Qt::MiddleButton));
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {150, 100}, Qt::MiddleButton));
    EXPECT_TRUE(mouse(QEvent::MouseMove, Qt::NoButton, {140, 110}, Qt::MiddleButton));
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {140, 110}, Qt::NoButton));
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_EQ(pans[0], std::make_pair(-10.0, 10.0));

    options(false, true, false, true);
    // The page still sees the press of a direct drag.
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::LeftButton, {150, 100}, Qt::LeftButton));
    EXPECT_TRUE(mouse(QEvent::MouseMove, Qt::NoButton, {155, 100}, Qt::LeftButton));
    EXPECT_EQ(pans.size(), 2u);
    // The release passes through like the press did, so the page sees a complete click while the
    // moves in between go to the pan.
    EXPECT_FALSE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {155, 100}, Qt::NoButton));
    EXPECT_EQ(overlay->cursorShape(), Qt::OpenHandCursor);
    overlay->resetInteractionState();
    options(false, false);
    mouse(QEvent::MouseMove, Qt::NoButton, {150, 100}, Qt::NoButton);
}

TEST_F(GestureTest, DisabledOverlayLetsEverythingThrough) {
    // Panning is allowed and Ctrl is held, so both events would be taken if the overlay were
    // enabled.
    StudioCanvasGestureOverlay::Options o;
    o.isEnabled = false;
    o.canPan = true;
    overlay->setOptions(o);
    EXPECT_FALSE(wheel({0, 120}, {}, Qt::ControlModifier));
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {150, 100}, Qt::MiddleButton));
    EXPECT_TRUE(zooms.empty());
}

}  // namespace

/*
 * Tests CaptureOverlayViewState directly, without a controller or windows. Overlay builds two view
 * states over one CaptureOverlaySharedState and one fake pointer; a change made through one view
 * reaches the other by the broadcast callback, which makes each view sync from the shared state.
 * Tests feed mouse, wheel and key events to a view, then read the shared selection, the view's own
 * getters or the outcomes recorded by the callbacks. Event points are local to a view, while
 * window frames and the fake pointer's position are in screen coordinates.
 */
#include "State/Capture/CaptureOverlaySharedState.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "support/fakes/FakeCaptureOverlayPointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Key = CaptureOverlayViewState::Key;

constexpr std::uint32_t keyA = 0, keyS = 1, keyD = 2, keyH = 4, keyZ = 6, keyC = 8, keyW = 13, keyE = 14, keyL = 37,
                        keySpace = 49, keyEscape = 53, arrowRight = 124;

// The image is sized in pixels, the frame in points: 800 by 600 at scale 2 gives a 1600 by 1200
// image, so one pixel is half a point.
CapturedDisplaySnapshot display(std::uint32_t id, QRectF frame, double scale = 1) {
    QImage image(int(frame.width() * scale), int(frame.height() * scale), QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(40, 80, 120));
    return CapturedDisplaySnapshot{id, frame, frame, scale, image};
}

// Two displays side by side sharing one selection, with every report recorded.
struct Overlay {
    // The scale applies to the first display only; the second stays at 1. Inside the constructor,
    // windows means the parameter with the candidate windows, not the member that collects window
    // outcomes.
    explicit Overlay(CaptureOverlayMode mode = CaptureOverlayMode::areaOrWindow,
                     QList<CapturableWindowInfo> windows = {}, double scale = 1)
        : shared(std::make_shared<CaptureOverlaySharedState>(mode, WindowCaptureShadowStyle::tightNoShadow, windows,
                                                             nullptr, true)) {
        add(display(1, QRectF(0, 0, 800, 600), scale));
        add(display(2, QRectF(800, 0, 800, 600)));
    }

    // The callbacks capture this, so an Overlay must stay where it was built. They only record: a
    // report does not close anything, and the same view can go on receiving events afterwards.
    void add(CapturedDisplaySnapshot snapshot) {
        CaptureOverlayViewState::Callbacks callbacks{
            .broadcast =
                [this] {
            // Includes the view that sent the broadcast, so a view must cope with syncing to its
            // own change.
            for (auto& v : views) v->syncFromSharedState();
            },
            .completeCropped = [this](CaptureOverlayCroppedOutcome o) { cropped.push_back(o); },
            .completeWindow = [this](CaptureOverlayWindowOutcome o) { windows.push_back(o); },
            .cancel = [this] { ++cancels; },
            .closeResult = [this] { ++closes; },
            };
        views.push_back(std::make_unique<CaptureOverlayViewState>(snapshot, shared, pointer, callbacks));
    }

    CaptureOverlayViewState& first() { return *views[0]; }
    CaptureOverlayViewState& second() { return *views[1]; }

    // Hovers first and passes through the midpoint, so the view sees a move, a press, two drag
    // steps and a release rather than one jump.
    void drag(CaptureOverlayViewState& view, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        view.mouseMoved(from, modifiers);
        view.mouseDown(from, modifiers, 1);
        view.mouseDragged((from + to) / 2, modifiers);
        view.mouseDragged(to, modifiers);
        view.mouseUp(to, modifiers);
    }

    FakeCaptureOverlayPointer pointer;
    std::shared_ptr<CaptureOverlaySharedState> shared;
    // Declared after pointer and shared, so the views are destroyed before the objects they were
    // built with.
    std::vector<std::unique_ptr<CaptureOverlayViewState>> views;
    std::vector<CaptureOverlayCroppedOutcome> cropped;
    std::vector<CaptureOverlayWindowOutcome> windows;
    int cancels = 0;
    int closes = 0;
};

// Keeps the isW flag consistent with the code, since Key carries both and the view may look at
// either.
Key key(std::uint32_t code, Qt::KeyboardModifiers modifiers = {}, bool repeat = false) {
    return Key{.keyCode = code, .isW = code == keyW, .modifiers = modifiers, .isRepeat = repeat};
}

// A failed ASSERT here returns from this helper only; the calling test carries on.
void expectRect(const std::optional<QRectF>& actual, const QRectF& expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_DOUBLE_EQ(actual->x(), expected.x());
    EXPECT_DOUBLE_EQ(actual->y(), expected.y());
    EXPECT_DOUBLE_EQ(actual->width(), expected.width());
    EXPECT_DOUBLE_EQ(actual->height(), expected.height());
}

}  // namespace

TEST(CaptureOverlayViewStateTest, ReleasedSelectionLocksOrIsDiscarded) {
    Overlay overlay;
    overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
    EXPECT_TRUE(overlay.shared->isSelectionLocked);
    expectRect(overlay.shared->selectionRect, QRectF(100, 100, 200, 150));
    ASSERT_TRUE(overlay.first().actionBarFrame());
    // The action bar belongs to the display that holds the selection, although both views share
    // the same state.
    EXPECT_FALSE(overlay.second().actionBarFrame());

    // 5.9 pt wide: gone, and nothing stays locked.
    overlay.drag(overlay.first(), QPointF(400, 400), QPointF(405.9, 440));
    EXPECT_FALSE(overlay.shared->selectionRect);
    EXPECT_FALSE(overlay.shared->activeDisplayID);
    EXPECT_FALSE(overlay.shared->isSelectionLocked);
    EXPECT_FALSE(overlay.first().actionBarFrame());
}

TEST(CaptureOverlayViewStateTest, NewSelectionOnSecondDisplayTakesItOver) {
    Overlay overlay;
    overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
    // The press alone takes the selection over; no drag or release follows.
    overlay.second().mouseDown(QPointF(50, 50), {}, 1);
    EXPECT_EQ(overlay.shared->activeDisplayID, 2u);
    EXPECT_FALSE(overlay.shared->isSelectionLocked);
    EXPECT_FALSE(overlay.first().holdsSelection());
    EXPECT_FALSE(overlay.first().actionBarFrame());
}

TEST(CaptureOverlayViewStateTest, ActionKeysCropAndReportOnce) {
    Overlay overlay;
    overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
    // ⌃⌘C and ⌥⌘C are not action keys; ⇧⌘C is.
    EXPECT_FALSE(overlay.first().keyDown(key(keyC, Qt::ControlModifier | Qt::MetaModifier)));
    EXPECT_FALSE(overlay.first().keyDown(key(keyC, Qt::ControlModifier | Qt::AltModifier)));
    EXPECT_TRUE(overlay.first().keyDown(key(keyC, Qt::ControlModifier | Qt::ShiftModifier)));
    ASSERT_EQ(overlay.cropped.size(), 1u);
    const auto& outcome = overlay.cropped.front();
    EXPECT_EQ(outcome.action, CaptureOverlayAction::copy);
    EXPECT_EQ(outcome.image.size(), QSize(200, 150));
    // The region is stored as fractions of the display: 100 / 800 = 0.125 and 100 / 600 for the
    // origin, 200 / 800 = 0.25 and 150 / 600 = 0.25 for the size.
    EXPECT_EQ(outcome.regionRecord, (CaptureRegionRecord{1, QRectF(0.125, 100.0 / 600, 0.25, 0.25)}));
    EXPECT_EQ(outcome.screenRect, QRectF(100, 100, 200, 150));

    // Edit needs no modifier, and adding Shift makes the view decline the key. This second report
    // is possible because the recording callback leaves the overlay up.
    EXPECT_TRUE(overlay.first().keyDown(key(keyE)));
    EXPECT_EQ(overlay.cropped.back().action, CaptureOverlayAction::edit);
    EXPECT_FALSE(overlay.first().keyDown(key(keyE, Qt::ShiftModifier)));
}

TEST(CaptureOverlayViewStateTest, EscapeAndCtrlWCloseRightClickCancels) {
    Overlay overlay;
    // Escape closes even with Shift held, whereas Control+W must come without Shift. Both go
    // through closeResult, which is separate from the cancel that a right click sends.
    EXPECT_TRUE(overlay.first().keyDown(key(keyEscape, Qt::ShiftModifier)));
    EXPECT_TRUE(overlay.first().keyDown(key(keyW, Qt::ControlModifier)));
    EXPECT_FALSE(overlay.first().keyDown(key(keyW, Qt::ControlModifier | Qt::ShiftModifier)));
    EXPECT_EQ(overlay.closes, 2);
    overlay.first().rightMouseDown();
    EXPECT_EQ(overlay.cancels, 1);
}

// All cases start from (100, 100, 200, 150). Arrows and H/L move it; W/A/S/D resize it by the
// bottom-right corner, or by the top-left one with Meta. A step is 1 pt, 10 pt with Shift, and one
// pixel with Alt, which is 1 / 2 = 0.5 pt at scale 2.
TEST(CaptureOverlayViewStateTest, KeyboardStepsMoveAndResize) {
    struct Case {
        Key key;
        QRectF expected;
    } const cases[] = {
        {key(arrowRight), QRectF(101, 100, 200, 150)},
        {key(keyL, Qt::ShiftModifier), QRectF(110, 100, 200, 150)},
        {key(keyH, Qt::AltModifier), QRectF(99.5, 100, 200, 150)},  // one pixel on a 2× display
        {key(keyD), QRectF(100, 100, 201, 150)},
        {key(keyS, Qt::ShiftModifier), QRectF(100, 100, 200, 160)},
        {key(keyA, Qt::MetaModifier), QRectF(99, 100, 201, 150)},  // ⌃: the top-left corner
        {key(keyW, Qt::MetaModifier | Qt::ShiftModifier), QRectF(100, 90, 200, 160)},
    };
    for (const Case& c : cases) {
        // A fresh overlay for each case, so that steps do not add up.
        Overlay overlay(CaptureOverlayMode::areaOrWindow, {}, 2);
        overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
        EXPECT_TRUE(overlay.first().keyDown(c.key));
        expectRect(overlay.shared->selectionRect, c.expected);
    }
    // ⇧→ stops at the display edge; ⌃ with a move key and ⌘ with any key do nothing.
    Overlay overlay;
    // The right edge starts at 795, so a full 10 pt step would reach 805 on an 800-wide display.
    // The move is cut to 5 pt and the size is kept.
    overlay.drag(overlay.first(), QPointF(595, 100), QPointF(795, 250));
    overlay.first().keyDown(key(arrowRight, Qt::ShiftModifier));
    expectRect(overlay.shared->selectionRect, QRectF(600, 100, 200, 150));
    EXPECT_FALSE(overlay.first().keyDown(key(arrowRight, Qt::MetaModifier)));
    EXPECT_FALSE(overlay.first().keyDown(key(keyD, Qt::ControlModifier)));
    expectRect(overlay.shared->selectionRect, QRectF(600, 100, 200, 150));
}

TEST(CaptureOverlayViewStateTest, DirectModesReportOnFirstRelease) {
    Overlay overlay(CaptureOverlayMode::ocrDirect);
    // A 6 by 6 drag is just large enough to count, and in this mode the release reports it without
    // an action key.
    overlay.drag(overlay.first(), QPointF(10, 10), QPointF(16, 16));
    ASSERT_EQ(overlay.cropped.size(), 1u);
    EXPECT_EQ(overlay.cropped.front().action, CaptureOverlayAction::ocr);
    // Space never turns window mode on here.
    EXPECT_TRUE(overlay.first().keyDown(key(keySpace)));
    EXPECT_FALSE(overlay.shared->isWindowMode);
}

// The list runs from front to back, so where frames overlap the first match wins. Screen point
// (950, 150) lies inside both windows and picks id 5.
TEST(CaptureOverlayViewStateTest, WindowModePicksTheFrontWindowUnderThePointer) {
    const QList<CapturableWindowInfo> windows{
        {5, QStringLiteral("Front"), QString(), QRectF(900, 100, 200, 200)},
        {6, QStringLiteral("Back"), QString(), QRectF(850, 50, 400, 400)},
    };
    Overlay overlay(CaptureOverlayMode::areaOrWindow, windows);
    overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
    // No mouse event has reached the second view yet, so entering window mode has to find the
    // hovered window from the pointer's screen position.
    overlay.pointer.position = QPointF(950, 150);
    EXPECT_TRUE(overlay.second().keyDown(key(keySpace)));
    EXPECT_TRUE(overlay.shared->isWindowMode);
    EXPECT_FALSE(overlay.shared->selectionRect);  // window mode discards the selection
    EXPECT_EQ(overlay.second().hoveredWindow()->windowID, 5u);
    EXPECT_EQ(overlay.second().cursorShape(), CaptureOverlayCursor::camera);
    // A repeated Space does not toggle back.
    overlay.second().keyDown(key(keySpace, {}, true));
    EXPECT_TRUE(overlay.shared->isWindowMode);

    EXPECT_TRUE(overlay.second().keyDown(key(keyC, Qt::ControlModifier)));
    overlay.second().mouseMoved(QPointF(60, 60), {});
    // Local (60, 60) on display 2 is (860, 60) on screen: left of the front window, which starts
    // at x = 900, but inside the back one. A plain click reports the window with no action chosen,
    // unlike the copy key above.
    overlay.second().mouseDown(QPointF(60, 60), {}, 1);
    ASSERT_EQ(overlay.windows.size(), 2u);
    EXPECT_EQ(overlay.windows[0].action, CaptureOverlayAction::copy);
    EXPECT_EQ(overlay.windows[1].action, std::nullopt);
    EXPECT_EQ(overlay.windows[1].info.windowID, 6u);
}

TEST(CaptureOverlayViewStateTest, PrecisionDragMovesAQuarterAndWarpsOnRelease) {
    Overlay overlay;
    auto& view = overlay.first();
    // Must be set before the next call, which takes the view's starting position from the pointer.
    overlay.pointer.position = QPointF(100, 100);
    view.initializeCursorPositionFromScreen();
    view.modifiersChanged(Qt::ControlModifier);
    EXPECT_TRUE(view.isSystemCursorHidden());
    view.mouseDown(QPointF(100, 100), Qt::ControlModifier, 1);
    view.mouseDragged(QPointF(180, 140), Qt::ControlModifier);
    // The mouse travels (80, 40), and a quarter of that is (20, 10), which becomes the size of the
    // selection.
    expectRect(overlay.shared->selectionRect, QRectF(100, 100, 20, 10));
    view.mouseUp(QPointF(180, 140), {});
    ASSERT_EQ(overlay.pointer.warps.size(), 1);
    // The real pointer is at (180, 140) while the effective position is (120, 110); the warp
    // brings the two together before the system cursor shows again.
    EXPECT_EQ(overlay.pointer.warps.front(), QPointF(120, 110));
    EXPECT_FALSE(view.isSystemCursorHidden());
    // A stale event from before the warp does not move the effective position back.
    view.mouseMoved(QPointF(180, 140), {});
    EXPECT_EQ(view.hoverPoint(), QPointF(120, 110));
    // An event at the warp target shows that the warp has arrived, so the next move is followed
    // normally again.
    view.mouseMoved(QPointF(120, 110), {});
    view.mouseMoved(QPointF(130, 110), {});
    EXPECT_EQ(view.hoverPoint(), QPointF(130, 110));
}

TEST(CaptureOverlayViewStateTest, HoldToZoomScalesMovesAndRemembersTheWheel) {
    Overlay overlay;
    auto& view = overlay.first();
    view.mouseEntered(QPointF(400, 300), {});
    view.keyDown(key(keyZ));
    ASSERT_TRUE(view.holdZoomViewport());
    EXPECT_EQ(view.holdZoomViewport()->scale, 2);
    view.scrollWheel({.position = QPointF(400, 300), .delta = QPointF(0, 1)});
    // The scale changes exponentially with the wheel: one step multiplies it by e^0.25, about
    // 1.284, taking 2 to about 2.57.
    EXPECT_NEAR(view.preferredHoldZoomScale(), 2 * std::exp(0.25), 1e-9);
    view.keyUp(key(keyZ));
    // Pressing Z again opens the zoom at the remembered scale, not at the initial 2.
    view.keyDown(key(keyZ));
    EXPECT_NEAR(view.holdZoomViewport()->scale, 2 * std::exp(0.25), 1e-9);
    view.keyUp(key(keyZ));
    // In window mode Z does nothing.
    view.keyDown(key(keySpace));
    view.keyDown(key(keyZ));
    EXPECT_FALSE(view.holdZoomViewport());
}

// Scrolling is requested only by a mainly vertical wheel event, without momentum or Shift, inside
// the locked selection or its margin. The case with delta (2, -1) fails because the horizontal
// part is larger.
TEST(CaptureOverlayViewStateTest, WheelInsideLockedSelectionRequestsScrolling) {
    struct Case {
        CaptureOverlayViewState::Wheel wheel;
        bool requested;
    } const cases[] = {
        {{.position = QPointF(150, 150), .delta = QPointF(0, -1)}, true},
        {{.position = QPointF(99.5, 150), .delta = QPointF(0, -1)}, true},  // within the 1-pt margin
        {{.position = QPointF(150, 150), .delta = QPointF(2, -1)}, false},
        {{.position = QPointF(150, 150), .delta = QPointF(0, -1), .momentum = true}, false},
        {{.position = QPointF(150, 150), .delta = QPointF(0, -1), .modifiers = Qt::ShiftModifier}, false},
        {{.position = QPointF(50, 50), .delta = QPointF(0, -1)}, false},
    };
    for (const Case& c : cases) {
        Overlay overlay;
        overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
        EXPECT_EQ(overlay.first().scrollWheel(c.wheel), c.requested);
        // A scrolling request arrives as a cropped outcome, and a wheel event that returns false
        // must leave no report behind.
        EXPECT_EQ(overlay.cropped.size(), c.requested ? 1u : 0u);
    }
}

TEST(CaptureOverlayViewStateTest, HandlesResizeAndMoveKeepsSize) {
    Overlay overlay;
    overlay.drag(overlay.first(), QPointF(100, 100), QPointF(300, 250));
    // Within 9 pt of the bottom-right handle, inside the selection: resizes.
    overlay.drag(overlay.first(), QPointF(295, 245), QPointF(395, 345));
    // The corner jumps to the pointer instead of keeping the 5 pt grab offset: it ends at (395,
    // 345), so the size is 395 - 100 by 345 - 100.
    expectRect(overlay.shared->selectionRect, QRectF(100, 100, 295, 245));
    // Starts well away from the handles, so the whole selection shifts by (50, -50) and stays
    // locked after release.
    overlay.drag(overlay.first(), QPointF(200, 200), QPointF(250, 150));
    expectRect(overlay.shared->selectionRect, QRectF(150, 50, 295, 245));
    EXPECT_TRUE(overlay.shared->isSelectionLocked);
}

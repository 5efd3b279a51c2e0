/*
 * Drives the editor overlays in the real main window with the X server's pointer and keyboard, so
 * input takes the same path as a user's. Each test chooses a tool on the view model, waits for its
 * overlay to be visible, turns overlay points into screen points and acts there. Results are read
 * from the view model, with tolerances for the whole points a pointer can reach.
 */
#include "State/Editor/EditorTestSupport.h"
#include "State/Editor/HoverReadoutState.h"
#include "State/KorvaneAppState.h"
#include "Views/Editor/CropOverlayView.h"
#include "Views/Editor/EditorCanvasView.h"
#include "Views/Editor/EditorGeometryPreview.h"
#include "Views/Editor/HoverLoupeAndRulerOverlay.h"
#include "Views/Editor/StraightenOverlayView.h"
#include "Views/MainWindowView.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using XTools::movePointer;
using XTools::waitUntil;
using XTools::xdotool;

// The editor page of the main window with an 800 × 400 image, driven by the X server's pointer.
class EditorOverlaysXTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1240, 820);
        view.move(40, 40);
        view.show();
        view.activateWindow();
        // Key presses from the X server go to the active window, so the tests cannot start before
        // this one is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view, hangFence(20000)));
        state.setMode(AppMode::editor);
        vm().loadImage(EditorTestSupport::quadrants(800, 400), QStringLiteral("overlays"), std::nullopt);
        QApplication::processEvents();
    }
    EditorViewModel& vm() { return state.editorVM(); }
    template <typename T>
    T* shown() {
        // Stays null if no visible widget of the type turns up before the wait ends, so callers
        // assert on the result.
        T* found = nullptr;
        waitUntil([&] {
            for (T* w : view.findChildren<T*>()) {
                if (w->isVisible()) found = w;
            }
            return found != nullptr;
        });
        return found;
    }
    // Press, two steps, release: a person's drag.
    static void drag(QPoint from, QPoint to) {
        // A failed ASSERT here returns from drag() alone; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(movePointer(from));
        ASSERT_TRUE(XTools::leftButton(true));
        ASSERT_TRUE(movePointer(from + (to - from) / 2));
        ASSERT_TRUE(movePointer(to));
        ASSERT_TRUE(XTools::leftButton(false));
    }
    KorvaneAppState state{false};
    MainWindowView view{state};
};

TEST_F(EditorOverlaysXTest, CropHandlesAndMovesFollowThePointer) {
    vm().setSelectedTool(EditorTool::crop);
    CropOverlayView* crop = shown<CropOverlayView>();
    ASSERT_TRUE(crop);
    vm().setCropRect({0.25, 0.25, 0.5, 0.5});
    const double w = crop->contentsRect().width();
    const double h = crop->contentsRect().height();
    const auto global = [&](QPointF p) { return crop->mapToGlobal(p.toPoint()); };
    const double px = 1.5 / w;  // a pointer lands on whole points

    // The corner moves by a tenth of each side, so 0.5 becomes 0.6 while the opposite corner stays
    // at 0.25.
    drag(global(crop->viewRect().bottomRight()), global(crop->viewRect().bottomRight() + QPointF(w * 0.1, h * 0.1)));
    EXPECT_NEAR(vm().cropRect().width(), 0.6, px);
    EXPECT_NEAR(vm().cropRect().height(), 0.6, 1.5 / h);
    EXPECT_NEAR(vm().cropRect().x(), 0.25, 1e-9);

    // 1:1 on a 2:1 image: the corner's width decides and the vertical drag is ignored.
    vm().selectCropPreset(AspectPreset::square);
    // On 800 × 400 pixels this is 200 × 200, already square. Widening to 0.35 gives 280 pixels, so
    // the height becomes 0.7 and still fits below y = 0.25.
    vm().setCropRect({0.25, 0.25, 0.25, 0.5});
    drag(global(crop->viewRect().bottomRight()), global(crop->viewRect().bottomRight() + QPointF(w * 0.1, -40)));
    EXPECT_NEAR(vm().cropRect().width(), 0.35, px);
    EXPECT_NEAR(vm().cropPixelRect().width(), vm().cropPixelRect().height(), 1);

    // A move against the left side stops there with the size kept.
    const QRectF before = vm().cropRect();
    // The drag aims 10 points beyond the left side, so x has to be clamped to exactly 0.
    drag(global(crop->viewRect().center()),
         global(crop->viewRect().center() - QPointF(crop->viewRect().left() + 10, 0)));
    EXPECT_EQ(vm().cropRect().x(), 0);
    EXPECT_EQ(vm().cropRect().size(), before.size());
}

TEST_F(EditorOverlaysXTest, ADrawnHorizonLineStraightens) {
    vm().setSelectedTool(EditorTool::straighten);
    StraightenOverlayView* overlay = shown<StraightenOverlayView>();
    ASSERT_TRUE(overlay);
    const QPoint from = overlay->mapToGlobal(QPoint(40, overlay->height() / 2));
    // The line keeps 40 points clear of both sides. A run of 700 rises by 49 points, and since y
    // grows downwards the rise is negative. One point of rounding there is about 0.08°, within the
    // tolerance.
    const int run = overlay->width() - 80;
    const QPoint to = from + QPoint(run, -int(std::lround(run * std::tan(4 * M_PI / 180))));  // rising 4°
    drag(from, to);
    EXPECT_NEAR(vm().straightenAngle(), 4.0, 0.15);
}

TEST_F(EditorOverlaysXTest, AltShowsTheLoupeAndATurnedPreviewIsReadWhereItShows) {
    EditorCanvasView* canvas = shown<EditorCanvasView>();
    HoverLoupeAndRulerOverlay* loupe = shown<HoverLoupeAndRulerOverlay>();
    ASSERT_TRUE(canvas && loupe);
    ASSERT_TRUE(movePointer(canvas->mapToGlobal(QPoint(canvas->width() / 4, canvas->height() / 4))));
    xdotool({"keydown", "alt"});
    // EXPECT rather than ASSERT lets the test go on to the keyup; otherwise Alt would stay pressed
    // on the X server for later tests.
    EXPECT_TRUE(waitUntil([&] { return loupe->isShowingLoupe(); }));
    xdotool({"keyup", "alt"});
    EXPECT_TRUE(waitUntil([&] { return !loupe->isShowingLoupe(); }));

    // Turned half round, the preview's top-left shows the image's bottom-right quadrant.
    vm().setSelectedTool(EditorTool::rotate);
    vm().setRotateAngle(180);
    EditorGeometryPreview* preview = shown<EditorGeometryPreview>();
    ASSERT_TRUE(preview);
    // An eighth in from the top left of the turned preview is seven eighths across the image,
    // pixel (700, 350) of 800 × 400.
    ASSERT_TRUE(movePointer(preview->mapToGlobal(QPoint(preview->width() / 8, preview->height() / 8))));
    const HoverReadoutState& hover = vm().hoverState();
    // The motion arrives through the event loop, so the sample may be empty or out of date at
    // first and is polled.
    EXPECT_TRUE(waitUntil([&] {
        const auto& s = hover.hoveredSample();
        return s && QColor(s->r, s->g, s->b) == QColor(220, 200, 180);
    }));
}

}  // namespace

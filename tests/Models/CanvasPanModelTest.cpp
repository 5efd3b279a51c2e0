/*
 * Checks the pan state of a zoomed image and the scroll indicators drawn for it. The model stores
 * an offset that dragging, zooming and viewport changes update, and every update is held within
 * limits computed from the geometry passed in. The indicator functions keep no state and turn the
 * same sizes, offset and limits into thumb rectangles.
 */
#include "Models/CanvasPanModel.h"

#include <gtest/gtest.h>

namespace {

// The third field marks an image fitted to the window, which cannot be panned; here it is false.
CanvasPanModel::Geometry zoomed(QSizeF display, QSizeF viewport = {800, 600}) { return {viewport, display, false, 20}; }

TEST(CanvasPanModelTest, PanIsClampedAndTinyChangesAreDropped) {
    CanvasPanModel model;
    const auto g = zoomed({1000, 500});
    EXPECT_TRUE(CanvasPanModel::canPan(g));
    EXPECT_EQ(CanvasPanModel::limit(g), QSizeF(120, 0));
    EXPECT_TRUE(model.applyDelta(500, 30, g));
    EXPECT_EQ(model.panOffset, QPointF(120, 0));
    // Pushing against the limit stores nothing.
    EXPECT_FALSE(model.applyDelta(10, 0, g));
    EXPECT_FALSE(model.applyDelta(-0.05, 0, g));
    // A change has to exceed 0.05 to be stored, so this one counts while -0.05 did not.
    EXPECT_TRUE(model.applyDelta(-0.06, 0, g));
    EXPECT_FALSE(model.applyDelta(5, 5, {{800, 600}, {1000, 500}, true, 20}));
    // Overflows of 0.4 and exactly 0.5 are both too small to allow panning.
    EXPECT_FALSE(CanvasPanModel::canPan(zoomed({800.4, 600.5})));
}

TEST(CanvasPanModelTest, ZoomScalesThePanAboutTheViewportCentre) {
    CanvasPanModel model;
    model.panOffset = {100, 0};
    // First zoom after showing: the old display size is the reference.
    model.displaySizeChanged({1000, 500}, zoomed({2000, 1000}));
    EXPECT_EQ(model.panOffset, QPointF(200, 0));
    EXPECT_EQ(model.lastDisplaySize, QSizeF(2000, 1000));
    // The offset scales with the width: 200 × 900 / 2000 = 90, before the limit applies.
    model.displaySizeChanged({2000, 1000}, zoomed({900, 450}));
    EXPECT_EQ(model.panOffset, QPointF(70, 0));  // 90, clamped to (900−800)/2+20
    model.displaySizeChanged({900, 450}, {{800, 600}, {3000, 3000}, true, 20});
    EXPECT_EQ(model.panOffset, QPointF(0, 0));
}

TEST(CanvasPanModelTest, ViewportChangeClampsAndFittingCentres) {
    CanvasPanModel model;
    model.panOffset = {300, -300};
    model.viewportChanged(zoomed({1000, 1000}, {900, 900}));
    // The new limit is (1000 - 900) / 2 + 20 = 70 on both axes, and the sign is kept.
    EXPECT_EQ(model.panOffset, QPointF(70, -70));
    // Fitting shows the image centred whatever offset is stored, which is still 70, -70 here.
    EXPECT_EQ(model.effectiveOffset({{900, 900}, {1000, 1000}, true, 20}), QPointF(0, 0));
}

TEST(CanvasPanModelTest, IndicatorThumbs) {
    using namespace PanIndicatorGeometry;
    const QSizeF viewport(800, 600);
    const QSizeF display(1000, 500);
    const QSizeF limit(120, 0);
    // A margin of 6 at both ends leaves 788. Only one axis can pan, so no gap for a second bar is
    // taken off.
    EXPECT_EQ(horizontalTrack(viewport, limit), 788);
    EXPECT_FALSE(verticalThumb(viewport, display, {}, limit, 20).has_value());
    // Centred pan: thumb in the middle of the track; fully right: at the start.
    const auto centred = horizontalThumb(viewport, display, {0, 0}, limit, 20);
    ASSERT_TRUE(centred.has_value());
    // The thumb covers the visible share of the padded content, 1000 + 2 × 20 = 1040, or about 606
    // of 788.
    EXPECT_NEAR(centred->width(), 788 * 800.0 / 1040, 1e-9);
    EXPECT_NEAR(centred->left(), 6 + (788 - centred->width()) / 2, 1e-9);
    EXPECT_EQ(centred->top(), 600 - 6 - 4.5);
    // Dragging the image right reveals its left part, so the thumb moves against the offset.
    EXPECT_EQ(horizontalThumb(viewport, display, {120, 0}, limit, 20)->left(), 6);
    // A huge zoom keeps the thumb at 28; a narrow viewport shows none.
    EXPECT_EQ(horizontalThumb(viewport, {100000, 500}, {}, {49620, 0}, 20)->width(), 28);
    EXPECT_FALSE(horizontalThumb({80, 600}, display, {}, limit, 20).has_value());
    // Both bars: each track leaves a gap for the other.
    const auto vertical = verticalThumb(viewport, {2000, 2000}, {0, -720}, {620, 720}, 20);
    ASSERT_TRUE(vertical.has_value());
    EXPECT_EQ(vertical->left(), 800 - 6 - 4.5);
    // An offset of -720 is the vertical limit, so the thumb rests at the end of its track, which
    // runs from 6 for 600 - 12 - 10 = 578 down to 584.
    EXPECT_NEAR(vertical->bottom(), 6 + 600 - 12 - 10, 1e-9);
}

}  // namespace

/*
 * Pixel checks on AnnotationCompositor's entry points: flattening annotations into an image,
 * composing them on a backdrop, and drawing the hover highlight. The tests build small images, run
 * one call and probe single pixels. Most results come back as an optional image, dereferenced
 * directly where success is expected.
 */
#include "Engine/Editor/AnnotationDrawingTestKit.h"

#include <gtest/gtest.h>

using namespace EngineTestImages;
using namespace AnnotationDrawingTestKit;
using namespace AnnotationKinds;

namespace {

constexpr RGBAColor red{1, 0, 0, 1};

TEST(AnnotationCompositorEntryTest, EmptyListReturnsTheFirstPassItself) {
    const QImage base = distinct(30, 20);
    // An equal cacheKey means that both QImages share the same data, so an empty list costs no
    // copy or repaint. A null image gives an empty optional from renderComposite.
    const QImage flat = *AnnotationCompositor::renderBaseWithAnnotations(base, {}, 0.5);
    EXPECT_EQ(flat.cacheKey(), base.cacheKey());
    EXPECT_FALSE(AnnotationCompositor::renderComposite(QImage(), {}, BackdropConfig{}, 0.5));
}

TEST(AnnotationCompositorEntryTest, FlatteningBurnsInDimmingAndMagnifiesTheEffectsOnly) {
    const QImage base = white(100, 100);
    const QImage dimmed = *AnnotationCompositor::renderBaseWithAnnotations(
        base, {item(Spotlight{{10, 10, 20, 20}, SpotlightShape::rectangle})}, 0.5);
    EXPECT_EQ(dimmed.size(), base.size());
    // (80, 80) lies outside the spotlight, which ends at 30, so white falls to 255 × 0.5, about
    // 128. (20, 20) lies inside and keeps full white.
    EXPECT_NEAR(pixelAt(dimmed, 80, 80).r, 128, 1);
    EXPECT_EQ(pixelAt(dimmed, 20, 20), (Pixel{255, 255, 255, 255}));

    // An arrow under a magnifier stays out of it; the grey cover (a pixel effect) shows.
    Magnifier loupe{{50, 50}, 30, 1, false, {0, 1, 0, 1}, 2, false};
    const QImage flat = *AnnotationCompositor::renderBaseWithAnnotations(
        base,
        {item(arrow({20, 45}, {80, 45}, ArrowBodyStyle::uniform, ArrowHeadStyle::none, LineDashStyle::solid, 6, red)),
         item(BlurErase{{40, 40, 20, 20}, BlurEraseMode::opaque, 0}), item(loupe)},
        0.5);
    EXPECT_EQ(pixelAt(flat, 50, 50), (Pixel{51, 51, 51, 255}));
    // (35, 45) is on the arrow's line and inside the lens, 15.8 from its centre, but left of the
    // cover that starts at x = 40. White here shows that the arrow was left out.
    EXPECT_EQ(pixelAt(flat, 35, 45), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(flat, 10, 45), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(flat, 85, 45), (Pixel{255, 255, 255, 255}));
}

TEST(AnnotationCompositorEntryTest, CompositeShiftsAnnotationsOntoTheCanvas) {
    BackdropConfig backdrop;
    backdrop.isEnabled = true;
    backdrop.padding = 20;
    backdrop.styleKind = BackdropStyleKind::solid;
    backdrop.solidColor = {0, 0, 1, 1};
    // Without shadow or rounded corners the probes meet flat colours and can be compared exactly.
    backdrop.shadowStrength = 0;
    backdrop.innerCornerRadius = 0;
    const QImage result = *AnnotationCompositor::renderComposite(
        white(50, 50), {item(Shape{{0, 0, 10, 10}, ShapeKind::rectangle, 0, 0, red, red})}, backdrop, 0.5);
    // The 50 pixel image gains 20 on each side: 50 + 2 × 20 = 90. The shape at 0 to 10 therefore
    // lands at 20 to 30, so 25 is red, 35 is bare image and 10 is backdrop.
    EXPECT_EQ(result.size(), QSize(90, 90));
    EXPECT_EQ(pixelAt(result, 25, 25), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result, 35, 35), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(result, 10, 10), (Pixel{0, 0, 255, 255}));
}

// Draws the highlight alone on white, without the annotation, so every darker pixel belongs to the
// highlight.
QImage highlighted(const AnnotationItem& annotation, double viewScale, int size = 100) {
    QImage canvas = white(size, size);
    QPainter painter(&canvas);
    AnnotationCompositor::drawHoverHighlight(painter, annotation, {QSizeF(size, size), QRectF(0, 0, size, size)},
                                             viewScale);
    return canvas;
}

TEST(AnnotationCompositorEntryTest, HighlightKeepsItsWidthOnScreen) {
    const AnnotationItem spot = item(Spotlight{{10, 10, 80, 80}, SpotlightShape::rectangle});
    // 2.2 screen points: 1.1 image pixels at scale 2, capped at 8.8 at scale 0.1 (counted as 0.25).
    EXPECT_LT(pixelAt(highlighted(spot, 0.1), 13, 50).r, 80);
    EXPECT_GT(pixelAt(highlighted(spot, 2), 14, 50).r, 150);
    // The line of 1.1 centred on x = 10 spans 9.45 to 10.55 and covers about half of this pixel,
    // hence the loose limit.
    EXPECT_LT(pixelAt(highlighted(spot, 2), 10, 50).r, 170);
}

TEST(AnnotationCompositorEntryTest, HighlightLiesOutsideCountersAndFillsFilledShapes) {
    const AnnotationItem badge =
        item(Counter{{50, 50}, std::nullopt, 3, 20, CounterShape::circle, red, {1, 1, 1, 1}, false});
    const QImage ring = highlighted(badge, 1);
    EXPECT_LT(pixelAt(ring, 71, 50).r, 120);  // one point outside the radius
    // The red badge is not painted here: 232 is the highlight's faint wash over white.
    EXPECT_NEAR(pixelAt(ring, 50, 50).r, 232, 3);

    const auto shape = [](double fillAlpha) {
        return item(Shape{{20, 20, 60, 60}, ShapeKind::rectangle, 0, 2, red, {0, 0, 0, fillAlpha}});
    };
    EXPECT_NEAR(pixelAt(highlighted(shape(0.5), 1), 50, 50).r, 232, 3);
    EXPECT_EQ(pixelAt(highlighted(shape(0), 1), 50, 50).r, 255);
    // An unfilled shape gets the wide halo around its edge.
    EXPECT_LT(pixelAt(highlighted(shape(0), 1), 22, 50).r, 230);
    // Too short or too few points: nothing.
    const AnnotationItem dot = item(Ruler{{10, 10}, {10.5, 10}, red, RulerScaleFactor::x1});
    EXPECT_TRUE(samePixels(highlighted(dot, 1), white(100, 100)));
}

}  // namespace

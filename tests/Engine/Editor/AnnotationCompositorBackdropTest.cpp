/*
 * Checks the canvas laid around an edited image, with its padding, background, shadow and rounded
 * corners, and the blur, pixelate, cover and erase effects within the image. The tests build a
 * small image and a backdrop configuration, render them through renderBackdropAndPixelEffects, and
 * compare single pixels or the whole picture. On a padded canvas a probe's position is the image
 * position plus the padding. Layout, erase patches and the sampling of surrounding colours are
 * also called directly, where a missing result or a fallback colour can be seen.
 */
#include "Engine/Editor/AnnotationCompositor.h"

#include "Engine/EngineTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestImages;
using AnnotationCompositor::CanvasLayout;
using AnnotationCompositor::canvasLayout;

namespace {

BackdropConfig backdrop(double padding, BackdropAspectPreset aspect = BackdropAspectPreset::automatic) {
    BackdropConfig config;
    config.isEnabled = true;
    config.padding = padding;
    config.aspectPreset = aspect;
    return config;
}

// Switches off the shadow and the inner rounding, so that padding and image meet at a sharp edge
// and probes can expect exact colours. Tests that need either one set it again afterwards.
BackdropConfig solidBackdrop(double padding, RGBAColor colour) {
    BackdropConfig config = backdrop(padding);
    config.styleKind = BackdropStyleKind::solid;
    config.solidColor = colour;
    config.shadowStrength = 0;
    config.innerCornerRadius = 0;
    return config;
}

AnnotationItem effect(QRectF rect, BlurEraseMode mode, double strength = 0.5) {
    AnnotationItem item;
    item.kind = AnnotationKinds::BlurErase{rect, mode, strength};
    return item;
}

// The image is 100 × 50 throughout. For 16:9 with padding 64 the padded size is 228 × 178; the
// height stays and the width grows to 178 × 16 / 9, about 316, which puts the image at (316 − 100)
// / 2 = 108. For a square the height grows instead, to 228. Negative and NaN padding count as 0,
// and 2.5 is rounded to 3 on each side.
TEST(AnnotationCompositorBackdropTest, LayoutPadsCentresAndOnlyWidens) {
    struct Case {
        BackdropConfig config;
        CanvasLayout expected;
    };
    const Case cases[] = {
        {BackdropConfig{}, {{100, 50}, {0, 0, 100, 50}}},
        {backdrop(64), {{228, 178}, {64, 64, 100, 50}}},
        {backdrop(64, BackdropAspectPreset::ratio16x9), {{316, 178}, {108, 64, 100, 50}}},
        {backdrop(64, BackdropAspectPreset::square), {{228, 228}, {64, 89, 100, 50}}},
        {backdrop(0, BackdropAspectPreset::ratio4x3), {{100, 75}, {0, 13, 100, 50}}},  // 12.5 rounds away
        {backdrop(-5), {{100, 50}, {0, 0, 100, 50}}},
        {backdrop(2.5), {{106, 56}, {3, 3, 100, 50}}},
        {backdrop(std::nan("")), {{100, 50}, {0, 0, 100, 50}}},
    };
    for (const Case& c : cases) {
        const CanvasLayout layout = canvasLayout({100, 50}, c.config);
        EXPECT_EQ(layout, c.expected) << layout.canvasSize.width() << 'x' << layout.canvasSize.height() << " at "
                                      << layout.imageRect.x() << ',' << layout.imageRect.y();
    }
    // Even an empty image gets a canvas of at least one pixel each way.
    EXPECT_EQ(canvasLayout({0, 0}, backdrop(0)).canvasSize, QSizeF(1, 1));
}

TEST(AnnotationCompositorBackdropTest, BackdropOffRedrawsTheImage) {
    const QImage image = distinct(30, 20);
    const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(image, {}, BackdropConfig{});
    EXPECT_TRUE(samePixels(result, image));
    // A null image gives no result at all, so the other tests may dereference theirs only because
    // they pass real images.
    EXPECT_FALSE(AnnotationCompositor::renderBackdropAndPixelEffects(QImage(), {}, BackdropConfig{}));
}

TEST(AnnotationCompositorBackdropTest, OuterCornersRoundOnlyAboveHalfAPixel) {
    BackdropConfig config = solidBackdrop(20, {0, 0, 1, 1});
    // Exactly 0.5 still counts as square, so the corner pixel stays fully opaque; 0.6 already
    // thins its alpha.
    config.outerCornerRadius = 0.5;
    EXPECT_EQ(pixelAt(*AnnotationCompositor::renderBackdropAndPixelEffects(solid(40, 40, {255, 0, 0, 255}), {}, config),
                      0, 0),
              (Pixel{0, 0, 255, 255}));
    config.outerCornerRadius = 0.6;
    EXPECT_LT(
        pixelAt(*AnnotationCompositor::renderBackdropAndPixelEffects(solid(40, 40, {255, 0, 0, 255}), {}, config), 0, 0)
            .a,
        255);
    config.outerCornerRadius = 30;
    const QImage rounded =
        *AnnotationCompositor::renderBackdropAndPixelEffects(solid(40, 40, {255, 0, 0, 255}), {}, config);
    // On the 80 × 80 canvas this pixel lies about 39 from the corner circle's centre at (30, 30),
    // outside the radius, while (40, 1) is on the straight part of the top edge.
    EXPECT_EQ(pixelAt(rounded, 2, 2).a, 0);
    EXPECT_EQ(pixelAt(rounded, 40, 1), (Pixel{0, 0, 255, 255}));
}

// The canvas is 228 × 228 with the image on rows 64 to 163 and its centre at 114. Rows 57 and 170
// are equally far from the image's top and bottom edges, so a shadow without an offset would give
// both the same shade.
TEST(AnnotationCompositorBackdropTest, ShadowFallsBelowAndItsShapeShowsThroughTransparency) {
    BackdropConfig config = solidBackdrop(64, {1, 1, 1, 1});
    config.shadowStrength = 0.55;
    const QImage clear = solid(100, 100, {0, 0, 0, 0});
    const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(clear, {}, config);
    // Under a transparent image lies the opaque black shape that casts the shadow.
    EXPECT_EQ(pixelAt(result, 114, 114), (Pixel{0, 0, 0, 255}));
    // The shadow is offset downwards: darker just below the image than just above it.
    EXPECT_LT(pixelAt(result, 114, 170).r, pixelAt(result, 114, 57).r - 20);
    EXPECT_LT(pixelAt(result, 114, 57).r, 255);
    EXPECT_EQ(pixelAt(result, 2, 2), (Pixel{255, 255, 255, 255}));
    // A strength this low draws neither the shadow nor the black shape, so the white backdrop
    // shows through the transparent image.
    config.shadowStrength = 0.01;
    const QImage none = *AnnotationCompositor::renderBackdropAndPixelEffects(clear, {}, config);
    EXPECT_EQ(pixelAt(none, 114, 170), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(none, 114, 114), (Pixel{255, 255, 255, 255}));
}

TEST(AnnotationCompositorBackdropTest, InnerRadiusIsCappedAtHalfTheShorterSide) {
    BackdropConfig config = solidBackdrop(10, {0, 0, 1, 1});
    config.innerCornerRadius = 1000;
    const QImage result =
        *AnnotationCompositor::renderBackdropAndPixelEffects(solid(40, 40, {255, 0, 0, 255}), {}, config);
    // A circle of radius 20 centred at (30, 30).
    EXPECT_EQ(pixelAt(result, 30, 30), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result, 30, 11), (Pixel{255, 0, 0, 255}));
    // The nearest point of the image's square corner, but about 23 from the centre and so outside
    // the circle of 20.
    EXPECT_EQ(pixelAt(result, 13, 13), (Pixel{0, 0, 255, 255}));
}

TEST(AnnotationCompositorBackdropTest, GradientRunsAlongItsAngleAsSeen) {
    BackdropConfig config = backdrop(50);
    config.styleKind = BackdropStyleKind::customGradient;
    config.gradientStart = {1, 0, 0, 1};
    config.gradientEnd = {0, 0, 1, 1};
    config.shadowStrength = 0;
    // Angle 0 runs from left to right and 90 from top to bottom. The canvas is 110 × 110, and the
    // probes sit at its outer edges, clear of the green image at 50 to 59.
    config.gradientAngle = 0;
    const QImage across =
        *AnnotationCompositor::renderBackdropAndPixelEffects(solid(10, 10, {0, 255, 0, 255}), {}, config);
    EXPECT_GT(pixelAt(across, 0, 55).r, 200);
    EXPECT_GT(pixelAt(across, 109, 55).b, 200);
    config.gradientAngle = 90;
    const QImage down =
        *AnnotationCompositor::renderBackdropAndPixelEffects(solid(10, 10, {0, 255, 0, 255}), {}, config);
    EXPECT_GT(pixelAt(down, 55, 0).r, 200);
    EXPECT_GT(pixelAt(down, 55, 109).b, 200);
}

TEST(AnnotationCompositorBackdropTest, PictureBackdropCoversTheCanvas) {
    BackdropConfig config = solidBackdrop(20, {});
    config.styleKind = BackdropStyleKind::image;
    // Left half red, right half blue, scaled to cover the 60 × 60 canvas (its middle third is cut).
    config.backgroundImage = make(30, 10, [](int x, int) {
        return x < 15 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
    const QImage result =
        *AnnotationCompositor::renderBackdropAndPixelEffects(solid(20, 20, {0, 255, 0, 255}), {}, config);
    EXPECT_EQ(pixelAt(result, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result, 59, 59), (Pixel{0, 0, 255, 255}));
    // Without a picture the render still succeeds, and the padding is left fully transparent.
    config.backgroundImage = QImage();
    EXPECT_EQ(
        pixelAt(*AnnotationCompositor::renderBackdropAndPixelEffects(solid(20, 20, {0, 255, 0, 255}), {}, config), 0, 0)
            .a,
        0);
}

TEST(AnnotationCompositorBackdropTest, EffectsReadTheUntouchedBaseAndStayInsideTheImage) {
    // Left half black, right half white; a grey cover overlapped by a later blur.
    const QImage base = make(100, 40, [](int x, int) {
        return x < 50 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
    });
    const BackdropConfig config = solidBackdrop(10, {0, 1, 0, 1});
    // The two regions overlap in image columns 55 to 59, and the probe at 57 lies there. A blur
    // working on the result so far would pick up the grey of 51.
    const std::vector<AnnotationItem> effects{effect({20, 5, 40, 30}, BlurEraseMode::opaque),
                                              effect({55, 5, 40, 30}, BlurEraseMode::blur, 0)};
    const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(base, effects, config);
    EXPECT_EQ(pixelAt(result, 10 + 30, 10 + 10), (Pixel{51, 51, 51, 255}));
    // The blur sampled the untouched white base, not the grey cover under it.
    EXPECT_EQ(pixelAt(result, 10 + 57, 10 + 10), (Pixel{255, 255, 255, 255}));
    // A region reaching into the padding leaves the padding alone.
    const QImage padded = *AnnotationCompositor::renderBackdropAndPixelEffects(
        base, {effect({-20, -20, 40, 40}, BlurEraseMode::opaque)}, config);
    EXPECT_EQ(pixelAt(padded, 5, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(padded, 10, 10), (Pixel{51, 51, 51, 255}));
    // Image pixel (20, 20), the first one past the region's lower right end, still shows the black
    // base.
    EXPECT_EQ(pixelAt(padded, 30, 30), (Pixel{0, 0, 0, 255}));
}

TEST(AnnotationCompositorBackdropTest, TinyOrOutsideRegionsChangeNothing) {
    const QImage base = distinct(60, 60);
    // Two of the regions are less than 2 pixels wide; the other two lie wholly outside the image,
    // one of them ending at x = −1.
    const QRectF rects[] = {{10, 5, 1, 50}, {100, 100, 20, 20}, {-30, 10, 29, 20}, {10, 10, 1.9, 30}};
    for (const QRectF& rect : rects) {
        const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(
            base, {effect(rect, BlurEraseMode::opaque)}, BackdropConfig{});
        EXPECT_TRUE(samePixels(result, base)) << rect.x() << ',' << rect.y();
    }
}

// Both regions reach past the image. In a picture of one colour, any transparent or black pixel
// drawn in from beyond the edge would change the result, so exact equality proves that none is.
TEST(AnnotationCompositorBackdropTest, BlurAtTheImageEdgeHasNoFringe) {
    const QImage base = solid(80, 80, {30, 140, 220, 255});
    const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(
        base,
        {effect({-10, -10, 50, 50}, BlurEraseMode::blur, 1), effect({40, 40, 60, 60}, BlurEraseMode::pixelate, 1)},
        BackdropConfig{});
    EXPECT_TRUE(samePixels(result, base));
}

TEST(AnnotationCompositorBackdropTest, PixelateCellsFollowStrength) {
    // Strength 0: cells of 6 from the region's centre; 1: cells of 48; held within 4…64.
    const QImage base = distinct(96, 96);
    struct Case {
        double strength;
        int cell;
    };
    // Strengths 5 and −3 run into the limits of 64 and 4, and NaN ends at the lower limit instead
    // of spoiling the cell size.
    for (const Case c : {Case{0, 6}, Case{1, 48}, Case{5, 64}, Case{-3, 4}, Case{std::nan(""), 4}}) {
        const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(
            base, {effect({0, 0, 96, 96}, BlurEraseMode::pixelate, c.strength)}, BackdropConfig{});
        // The grid has a corner on (48, 48): pixels 48 … 48 + cell − 1 share a colour.
        const int last = std::min(48 + c.cell - 1, 95);
        EXPECT_EQ(pixelAt(result, 48, 48), pixelAt(result, last, last)) << c.strength;
        // Cells of 48 and 64 leave no further cell to the right within 96 pixels, so there is
        // nothing to compare with.
        if (48 + c.cell < 96) {
            EXPECT_NE(pixelAt(result, 48, 48), pixelAt(result, 48 + c.cell, 48)) << c.strength;
        }
        EXPECT_NE(pixelAt(result, 48, 48), pixelAt(result, 47, 48)) << c.strength;
    }
}

TEST(AnnotationCompositorBackdropTest, EraseBlendsTheSurroundingsCorners) {
    const Pixel background{40, 90, 160, 255};
    const QImage uniform = solid(60, 60, background);
    const QImage erased = *AnnotationCompositor::renderBackdropAndPixelEffects(
        make(
            60, 60,
            [&](int x, int y) {
        return x >= 20 && x < 40 && y >= 20 && y < 40 ? Pixel{255, 0, 0, 255} : background;
            }),
        {effect({20, 20, 20, 20}, BlurEraseMode::erase)}, BackdropConfig{});
    // The red square fills the region exactly, so a uniform result means that the fill colours
    // were taken from outside it and none of the red was left.
    EXPECT_TRUE(samePixels(erased, uniform));

    // A vertical colour boundary through the region: left corners dark, right corners light.
    const QImage split = make(60, 60, [](int x, int) {
        return x < 30 ? Pixel{0, 0, 0, 255} : Pixel{200, 200, 200, 255};
    });
    const QImage blended = *AnnotationCompositor::renderBackdropAndPixelEffects(
        split, {effect({10, 20, 40, 20}, BlurEraseMode::erase)}, BackdropConfig{});
    EXPECT_EQ(pixelAt(blended, 10, 30), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(blended, 49, 30), (Pixel{200, 200, 200, 255}));
    // The region is 40 wide and this is its column 20, so a straight blend from 0 to 200 gives 200
    // × 20 / 39, about 102. The hard edge at column 30 is gone.
    EXPECT_NEAR(pixelAt(blended, 30, 30).r, 102, 2);
}

TEST(AnnotationCompositorBackdropTest, EraseOutlierStripIsReplacedByItsPartner) {
    // A bit of dark text just above the region's top-left end; everything else light grey.
    const Pixel light{220, 220, 220, 255};
    const QImage base = make(100, 100, [&](int x, int y) {
        return x >= 20 && x < 40 && y >= 28 && y < 30 ? Pixel{0, 0, 0, 255} : light;
    });
    const std::optional<QImage> patch = AnnotationCompositor::renderSmartErasePatch(base, QRectF(20, 30, 60, 40));
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->size(), QSize(60, 40));
    // The patch corner nearest the dark block. A corner colour taken from those two dark rows
    // would turn it black, so the exact grey shows that they were left out.
    EXPECT_EQ(pixelAt(*patch, 0, 0), light);
}

TEST(AnnotationCompositorBackdropTest, EraseOfTheWholeImageFallsBackToTheMedianOfItsBorder) {
    const QImage base = make(20, 20, [](int x, int y) {
        return x == 0 || y == 0 || x == 19 || y == 19 ? Pixel{10, 20, 30, 255} : Pixel{200, 0, 0, 255};
    });
    // The region leaves no surroundings to sample, so there is no patch. The full render further
    // down fills it with the border colour instead, not with the red inside.
    EXPECT_FALSE(AnnotationCompositor::renderSmartErasePatch(base, QRectF(0, 0, 20, 20)));
    // A rectangle far from the image reads nothing outside it and falls back to white.
    EXPECT_EQ(AnnotationCompositor::sampleSurroundingDominantColor(base, QRectF(-90, -90, 10, 10)), RGBAColor::white());
    // Left of the image, only its own first column is read (its right column would lie at x = −79).
    EXPECT_EQ(AnnotationCompositor::sampleSurroundingDominantColor(base, QRectF(-90, 5, 10, 10)),
              (RGBAColor{10 / 255.0, 20 / 255.0, 30 / 255.0, 1}));
    const QImage result = *AnnotationCompositor::renderBackdropAndPixelEffects(
        base, {effect({0, 0, 20, 20}, BlurEraseMode::erase)}, BackdropConfig{});
    EXPECT_EQ(pixelAt(result, 10, 10), (Pixel{10, 20, 30, 255}));
    // A half-transparent surrounding keeps its alpha and gives its straight colour.
    const QImage translucent = solid(30, 30, {50, 25, 0, 128});
    const QImage patch = *AnnotationCompositor::renderSmartErasePatch(translucent, QRectF(10, 10, 10, 10));
    // The tolerance leaves room for premultiplied rounding, where 25 at alpha 128 is held as 13
    // and comes back as 26.
    EXPECT_TRUE(near(pixelAt(patch, 5, 5), {50, 25, 0, 128}, 1));
}

}  // namespace

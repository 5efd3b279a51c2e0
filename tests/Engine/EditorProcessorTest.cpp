/*
 * Exercises EditorProcessor's geometry operations (flips, turns, crops, trims, rotation,
 * straightening, resizing) on small synthetic bitmaps whose right answers can be worked out by
 * hand. Many tests walk a table of cases and print the failing case's name or input. Images come
 * from the EngineTestImages helpers, and results are compared by size, by stored premultiplied
 * bytes, or by QImage::cacheKey where the input itself must come back. The tests share no mutable
 * state, so they can run in any order.
 */
#include "Engine/EditorProcessor.h"
#include "Engine/EngineTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestImages;

namespace {

// Compares within 1e-9 because fractions such as 0.1 or 1 − 0.99 have no exact binary value. The
// checks are EXPECTs, so one bad rectangle reports all four of its components, each labelled with
// the context.
void expectRectNear(const QRectF& actual, const QRectF& expected, const char* context) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << context;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << context;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << context;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << context;
}

// A white image with a coloured block at (x, y, w, h).
QImage framed(int width, int height, QRect block, Pixel background = {255, 255, 255, 255}) {
    // QRect::contains includes the right and bottom pixel, so a block at 20 with width 160 covers
    // x = 20 to 179. Red and green stay below 200 and blue is 90, so against the default white
    // each block pixel differs by at least 56 in every colour channel, far above the tolerance of
    // 10 used in the trim cases.
    return make(width, height, [=](int x, int y) {
        return block.contains(x, y) ? Pixel{(x * 7) % 200, (y * 11) % 200, 90, 255} : background;
    });
}

}  // namespace

// The 5 × 3 image has unequal sides, so a quarter turn that forgot to swap width and height would
// fail on size before any pixel is compared.
TEST(EditorProcessorTest, FlipAndQuarterTurnsMovePixelsExactly) {
    const int w = 5, h = 3;
    const QImage image = distinct(w, h);
    struct Case {
        const char* name;
        std::optional<QImage> result;
        QSize size;
        // Maps a result pixel back to the input pixel it came from, so walking the result checks
        // every output pixel. With w = 5, left90 sends result (0, 0) to input (4, 0); with h = 3,
        // right90 sends it to input (0, 2).
        std::function<QPoint(int, int)> source;
    };
    const Case cases[] = {
        {"flip horizontal",
         EditorProcessor::flip(image, FlipAxis::horizontal),
         {w, h},
         [=](int x, int y) { return QPoint(w - 1 - x, y); }},
        {"flip vertical",
         EditorProcessor::flip(image, FlipAxis::vertical),
         {w, h},
         [=](int x, int y) { return QPoint(x, h - 1 - y); }},
        // Counter-clockwise: the top-right pixel becomes the top-left one.
        {"left90",
         EditorProcessor::rotateQuarterTurn(image, QuarterTurn::left90),
         {h, w},
         [=](int x, int y) { return QPoint(w - 1 - y, x); }},
        {"right90",
         EditorProcessor::rotateQuarterTurn(image, QuarterTurn::right90),
         {h, w},
         [=](int x, int y) { return QPoint(y, h - 1 - x); }},
        {"rotate180",
         EditorProcessor::rotateQuarterTurn(image, QuarterTurn::rotate180),
         {w, h},
         [=](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
    };
    for (const Case& c : cases) {
        // These two must be ASSERTs: the lines below dereference the optional, and pixelAt does no
        // bounds check, so a wrong size would read outside the image.
        ASSERT_TRUE(c.result.has_value()) << c.name;
        ASSERT_EQ(c.result->size(), c.size) << c.name;
        EXPECT_TRUE(ImageIOHelper::followsConvention(*c.result)) << c.name;
        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                const QPoint from = c.source(x, y);
                ASSERT_EQ(pixelAt(*c.result, x, y), pixelAt(image, from.x(), from.y()))
                    << c.name << " " << x << "," << y;
            }
        }
    }

    // Each pass replaces the image with its own turned copy, alternating between 200 × 300 and 300
    // × 200. Four quarter turns must bring every byte back, which also rules out any resampling
    // along the way.
    QImage turned = distinct(300, 200);
    const QImage original = turned;
    for (int i = 0; i < 4; ++i) turned = *EditorProcessor::rotateQuarterTurn(turned, QuarterTurn::left90);
    EXPECT_TRUE(samePixels(turned, original));
    // A null image yields an empty optional rather than an empty image, so callers have to test
    // the result before using it.
    EXPECT_FALSE(EditorProcessor::flip(QImage(), FlipAxis::horizontal).has_value());
    EXPECT_FALSE(EditorProcessor::rotateQuarterTurn(QImage(), QuarterTurn::left90).has_value());
}

TEST(EditorProcessorTest, ClampAndCropRounding) {
    struct Case {
        QRectF input;
        QRectF clamped;
        QSize image;
        QRect pixels;
    };
    // In the first row x = 1.2 is held at 0.99, which leaves 0.01 of width, and the zero height is
    // raised to 0.01; on 1000 × 800 that is pixel 990, 0 with size 10 × 8. In the 3 × 3 row 0.99 ×
    // 3 = 2.97 would round to column 3, outside the image, so the origin is held at 2 and the size
    // of 0.03 is raised to one pixel.
    const Case cases[] = {
        {{1.2, -0.3, 0.5, 0}, {0.99, 0, 0.01, 0.01}, {1000, 800}, {990, 0, 10, 8}},
        {{0.5, 0.5, 0.8, 0.8}, {0.5, 0.5, 0.5, 0.5}, {1000, 800}, {500, 400, 500, 400}},
        {{0.1, 0.2, 0.3, 0.4},
         {0.1, 0.2, 0.3, 0.4},
         {101, 11},
         {10, 2, 30, 4}},  // 10.1 → 10, 2.2 → 2, 30.3 → 30, 4.4 → 4
        {{0.25, 0.5, 0.25, 0.5},
         {0.25, 0.5, 0.25, 0.5},
         {2, 3},
         {1, 2, 1, 1}},  // 0.5 → 1, 1.5 → 2 (half away from zero)
        // Near the edge of small images the crop still yields a pixel.
        {{0.99, 0.99, 0.5, 0.5}, {0.99, 0.99, 0.01, 0.01}, {3, 3}, {2, 2, 1, 1}},
        {{0.9, 0, 1, 1}, {0.9, 0, 0.1, 1}, {40, 10}, {36, 0, 4, 10}},
        {{0.99, 0, 1, 1}, {0.99, 0, 0.01, 1}, {49, 1}, {48, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const QRectF clamped = EditorProcessor::clampNormalizedRect(c.input);
        expectRectNear(clamped, c.clamped, "clamp");
        const QImage image = distinct(c.image.width(), c.image.height());
        // Crop receives the raw input, not the clamped rectangle, so this also shows that it
        // applies the same limits itself.
        const auto cropped = EditorProcessor::crop(image, c.input);
        ASSERT_TRUE(cropped.has_value());
        ASSERT_EQ(cropped->size(), c.pixels.size()) << c.pixels.x() << "," << c.pixels.y();
        // The size check cannot tell where the crop was taken; comparing with a plain copy of the
        // expected pixel rectangle pins its origin too.
        EXPECT_TRUE(samePixels(*cropped, image.copy(c.pixels))) << c.pixels.x() << "," << c.pixels.y();
    }
    // Any crop of a 3 × 3 image gives at least one pixel.
    const QImage tiny = distinct(3, 3);
    // The rectangles have zero size and origins from outside the top left to beyond the bottom
    // right, so both the origin limits and the minimum size are needed to get a pixel.
    for (double x = -0.5; x <= 1.5; x += 0.1) {
        for (double y = -0.5; y <= 1.5; y += 0.1) {
            const auto cropped = EditorProcessor::crop(tiny, {x, y, 0, 0});
            ASSERT_TRUE(cropped.has_value()) << x << "," << y;
            EXPECT_GE(cropped->width(), 1);
        }
    }
    EXPECT_FALSE(EditorProcessor::crop(QImage(), {0, 0, 1, 1}).has_value());
}

// The full-frame crop of 40 × 20 has its ellipse centred at (20, 10) with radii 20 and 10. A
// circle of radius 10 would only span x = 10 to 30.
TEST(EditorProcessorTest, CircularCropFillsOutsideTheEllipse) {
    const QImage image = solid(40, 20, {0, 0, 255, 255});
    const auto transparent = EditorProcessor::crop(image, {0, 0, 1, 1}, true, RGBAColor::transparent());
    const auto white = EditorProcessor::crop(image, {0, 0, 1, 1}, true, RGBAColor::white());
    ASSERT_TRUE(transparent && white);
    // Pixels are premultiplied, so a fully transparent one must have zero colour bytes as well as
    // zero alpha.
    EXPECT_EQ(pixelAt(*transparent, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(*white, 0, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*white, 39, 19), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*transparent, 20, 10), (Pixel{0, 0, 255, 255}));
    // An ellipse, not a circle: it reaches the left and right edges at mid-height.
    EXPECT_EQ(pixelAt(*transparent, 1, 10), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*transparent, 38, 10), (Pixel{0, 0, 255, 255}));
    // The centre of this pixel is (3.5, 2.5): (16.5 / 20)² + (7.5 / 10)² ≈ 0.68 + 0.56 = 1.24,
    // more than 1 and so outside the ellipse.
    EXPECT_EQ(pixelAt(*transparent, 3, 2).a, 0);
}

// Bounds are returned as fractions of the image: a block at 20, 20 of size 160 × 60 in 200 × 100
// becomes 0.1, 0.2, 0.8, 0.6. Where there is nothing to trim, or the image is only 2 pixels wide,
// the result is the whole image and not an empty rectangle, so it can be passed on as a crop.
TEST(EditorProcessorTest, AutoTrimBounds) {
    struct Case {
        const char* name;
        QImage image;
        int tolerance;
        QRectF expected;
    };
    const Pixel clear{0, 0, 0, 0};
    const Case cases[] =
        {
            {"white border around a photo", framed(200, 100, {20, 20, 160, 60}), 10, {0.1, 0.2, 0.8, 0.6}},
            {"uniform", solid(50, 50, {10, 20, 30, 255}), 10, {0, 0, 1, 1}},
            {"too narrow", framed(2, 100, {0, 40, 1, 1}), 10, {0, 0, 1, 1}},
            {"single pixel", framed(10, 10, {3, 4, 1, 1}), 0, {0.3, 0.4, 0.1, 0.1}},
            {"content touching the right edge", framed(10, 5, {6, 0, 4, 2}), 0, {0.6, 0, 0.4, 0.4}},
            // Near-white noise within the tolerance is background.
            {"within tolerance",
             make(
                 10, 10,
                 [](int x, int y) {
        // The black pixel is the only content, so the bounds start at 5 / 10 and measure 1 / 10
        // each way.
        return x == 5 && y == 5 ? Pixel{0, 0, 0, 255} : Pixel{250, 255, 245, 255};
                 }),
             10,
             {0.5, 0.5, 0.1, 0.1}},
            // A transparent reference accepts any colour with alpha up to the tolerance.
            {"transparent reference",
             make(
                 10, 10,
                 [](int x, int y) {
        // Alpha 8 is within the tolerance of 10, so this pixel counts as background; otherwise the
        // bounds would start at 0.2, 0.3.
        if (x == 2 && y == 3) return Pixel{8, 0, 8, 8};
        // Alpha 11 is one above the tolerance, the smallest value that counts as content, and it
        // alone sets the expected bounds.
        if (x == 7 && y == 6) return Pixel{11, 0, 0, 11};
        return Pixel{0, 0, 0, 0};
                 }),
             10,
             {0.7, 0.6, 0.1, 0.1}},
               {"transparent frame",
                make(
                    20, 10,
                    [clear](int x, int y) {
        // The limits are half open: columns 5 to 14 and rows 2 to 7, that is 10 / 20 of the width
        // and 6 / 10 of the height.
        return x >= 5 && x < 15 && y >= 2 && y < 8 ? Pixel{255, 0, 0, 255} : clear;
                    }),
                10,
                {0.25, 0.2, 0.5, 0.6}},
        };
    for (const Case& c : cases)
        expectRectNear(EditorProcessor::autoTrimBounds(c.image, c.tolerance), c.expected, c.name);
}

// Angles wrap by full turns (450 is 90) and ones very close to a quarter turn count as exact, so
// 90.00005 gives 200 × 300 without an extra pixel. Other angles round the canvas up: at 30° the
// height is 150 + 173.2 = 323.2, which becomes 324. With keep set, the original size stays even at
// 90°.
TEST(EditorProcessorTest, RotationCanvasSizes) {
    const QImage image = distinct(300, 200);
    struct Case {
        double degrees;
        bool keep;
        QSize size;
    };
    const Case cases[] = {
        {450, false, {200, 300}},  {90.00005, false, {200, 300}}, {-270, false, {200, 300}},
        {-90, false, {200, 300}},  {270, false, {200, 300}},      {180, false, {300, 200}},
        {-180, false, {300, 200}}, {90, true, {300, 200}},        {30, false, {360, 324}},  // 259.8+100, 150+173.2
        {-30, false, {360, 324}},
    };
    for (const Case& c : cases) {
        const auto rotated = EditorProcessor::rotate(image, c.degrees, RGBAColor::white(), c.keep);
        ASSERT_TRUE(rotated.has_value()) << c.degrees;
        EXPECT_EQ(rotated->size(), c.size) << c.degrees;
        EXPECT_TRUE(ImageIOHelper::followsConvention(*rotated));
    }
    // 450 is an exact clockwise quarter turn.
    EXPECT_TRUE(samePixels(*EditorProcessor::rotate(image, 450, RGBAColor::white(), false),
                           *EditorProcessor::rotateQuarterTurn(image, QuarterTurn::right90)));
    // Copies of a QImage share one cacheKey until one of them is modified, so equal keys prove
    // that the input came back without being redrawn. Here 720.00001 is close enough to two full
    // turns to count as no rotation.
    EXPECT_EQ(EditorProcessor::rotate(image, 720.00001, RGBAColor::white(), false)->cacheKey(), image.cacheKey());
    // NaN and both infinities have no usable angle; the result is the unchanged input, not an
    // empty optional.
    for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        EXPECT_EQ(EditorProcessor::rotate(image, bad, RGBAColor::white(), false)->cacheKey(), image.cacheKey());
        EXPECT_EQ(EditorProcessor::straighten(image, bad, true, RGBAColor::white())->cacheKey(), image.cacheKey());
    }
    // 100 × (cos 45° + sin 45°) = 141.42, rounded up to 142 so that the corners fit.
    EXPECT_EQ(EditorProcessor::rotate(solid(100, 100, {1, 1, 1, 255}), 45, RGBAColor::white(), false)->size(),
              QSize(142, 142));
}

TEST(EditorProcessorTest, RotationTurnsClockwiseAndFillsTheCorners) {
    // A red dot right of centre lands below centre after a clockwise turn.
    const QImage image = make(101, 101, [](int x, int y) {
        // A 7 × 7 dot, so the pixel sampled at its centre is surrounded by its own colour and
        // interpolation at the border cannot reach the check.
        return std::abs(x - 90) <= 3 && std::abs(y - 50) <= 3 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
    const auto kept = EditorProcessor::rotate(image, 90, RGBAColor::white(), true);
    ASSERT_TRUE(kept.has_value());
    // The dot lies 40 pixels right of the centre (50, 50). With y pointing down, a clockwise turn
    // puts it 40 pixels below, at (50, 90).
    EXPECT_TRUE(near(pixelAt(*kept, 50, 90), Pixel{255, 0, 0, 255}, 2)) << pixelAt(*kept, 50, 90);

    const auto turned = EditorProcessor::rotate(image, 45, RGBAColor::white(), false);
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(pixelAt(*turned, 0, 0), (Pixel{255, 255, 255, 255}));
    const QPoint centre(turned->width() / 2, turned->height() / 2);
    EXPECT_TRUE(near(pixelAt(*turned, centre.x(), centre.y()), Pixel{0, 0, 255, 255}, 2));

    const auto clearCorners = EditorProcessor::rotate(image, 45, RGBAColor::transparent(), false);
    EXPECT_EQ(pixelAt(*clearCorners, 0, 0), (Pixel{0, 0, 0, 0}));
    // Translucent results stay valid premultiplied pixels.
    for (int y = 0; y < clearCorners->height(); ++y) {
        for (int x = 0; x < clearCorners->width(); ++x) {
            // In premultiplied storage no colour byte may exceed alpha. The partly covered pixels
            // along the rotated edges are where blending could break that.
            const Pixel p = pixelAt(*clearCorners, x, y);
            ASSERT_TRUE(p.r <= p.a && p.g <= p.a && p.b <= p.a) << x << "," << y << p;
        }
    }
}

TEST(EditorProcessorTest, InscribedCropAndStraighten) {
    const QSizeF tenDegrees = EditorProcessor::inscribedCropSize(400, 300, 10);
    // Each side is rounded down to whole pixels separately, so the ratio is only required to be
    // close to 4 : 3.
    EXPECT_NEAR(tenDegrees.width() / tenDegrees.height(), 4.0 / 3.0, 0.01);
    // k = min(300 / (400 sin a + 300 cos a), 400 / (400 cos a + 300 sin a)) at 10°.
    const double a = 10 * M_PI / 180;
    // At 10° the first term is 300 / 364.9 ≈ 0.822 and the second 400 / 446.0 ≈ 0.897. The smaller
    // one wins, giving 328.86 × 246.64 and after rounding down 328 × 246.
    const double k =
        std::min(300 / (400 * std::sin(a) + 300 * std::cos(a)), 400 / (400 * std::cos(a) + 300 * std::sin(a)));
    EXPECT_EQ(tenDegrees, QSizeF(std::floor(400 * k), std::floor(300 * k)));
    EXPECT_EQ(EditorProcessor::inscribedCropSize(400, 300, 0), QSizeF(400, 300));
    // A side of zero gives an empty size instead of a scale computed from it.
    EXPECT_EQ(EditorProcessor::inscribedCropSize(0, 300, 10), QSizeF(0, 0));
    EXPECT_EQ(EditorProcessor::inscribedCropSize(400, 300, -10), tenDegrees);

    const QImage image = solid(400, 300, {0, 128, 0, 255});
    const auto cropped = EditorProcessor::straighten(image, 10, true, RGBAColor::white());
    ASSERT_TRUE(cropped.has_value());
    EXPECT_EQ(cropped->size(), tenDegrees.toSize());
    // No empty corners: the background never shows.
    for (const QPoint corner : {QPoint(0, 0), QPoint(cropped->width() - 1, cropped->height() - 1)}) {
        EXPECT_TRUE(near(pixelAt(*cropped, corner.x(), corner.y()), Pixel{0, 128, 0, 255}, 2));
    }
    // Without the crop the canvas grows to hold the whole turned image, so at 90° the sides simply
    // swap.
    const auto grown = EditorProcessor::straighten(image, 90, false, RGBAColor::white());
    EXPECT_EQ(grown->size(), QSize(300, 400));
    // A negligible angle returns the input itself even though cropping was asked for, so no pixels
    // are lost to rounding.
    EXPECT_EQ(EditorProcessor::straighten(image, 0.00001, true, RGBAColor::white())->cacheKey(), image.cacheKey());
}

// The result is the turn, positive clockwise, that brings the line onto the nearest axis. With a
// the line's angle, it is 90 × round(a / 90) − a: (10, 100) lies at 84.29°, nearest 90°, so the
// answer is 5.71; (100, 10) lies at 5.71°, nearest 0°, so it is −5.71. The (1, 1) line is too
// short to have a useful direction and gives 0, while (100, 100) with the same slope gives 45.
// Identical points and NaN give 0 too.
TEST(EditorProcessorTest, StraightenAngleForLine) {
    struct Case {
        QPointF from, to;
        double expected;
    };
    const Case cases[] = {
        {{0, 0}, {100, 10}, -5.710593}, {{0, 0}, {10, 100}, 5.710593}, {{0, 0}, {1, 1}, 0},
        {{0, 0}, {-100, 10}, 5.710593}, {{0, 0}, {100, 100}, 45},  // exactly between: a / 90 = 0.5 rounds away from zero
        {{0, 0}, {100, -100}, -45},     {{5, 5}, {5, 5}, 0},           {{0, 0}, {std::nan(""), 3}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EditorProcessor::straightenAngleForLine(c.from, c.to), c.expected, 1e-5)
            << c.to.x() << "," << c.to.y();
    }
}

TEST(EditorProcessorTest, ResolvedResizeDimensions) {
    struct Case {
        QSize original;
        ResizeMode mode;
        // Only the pixels rows fill this in. The others pass an empty QSize, which is −1 × −1, and
        // must not be affected by it.
        QSize target;
        double percent;
        int edge;
        bool keepAspect, noEnlargement;
        QSize expected;
    };
    // On 4000 × 3000 a short edge of 1000 scales by 1 / 3, so the width is 1333.3 and becomes
    // 1333. Percent 0 is raised to 1, giving 40 × 30. Without the aspect lock, noEnlargement caps
    // each side alone (5000 to 4000, 2000 kept); with it the scale of 5000 / 4000 is capped at 1
    // and the original size stays. A side that would round to 0, such as 1 × 0.01, is raised to 1.
    const Case cases[] = {
        {{4000, 3000}, ResizeMode::longEdge, {}, 0, 1000, true, false, {1000, 750}},
        {{3000, 4000}, ResizeMode::longEdge, {}, 0, 1000, true, false, {750, 1000}},
        {{4000, 3000}, ResizeMode::shortEdge, {}, 0, 1000, true, false, {1333, 1000}},
        {{3000, 3000}, ResizeMode::shortEdge, {}, 0, 1000, true, false, {1000, 1000}},
        {{4000, 3000}, ResizeMode::percent, {}, 0, 0, true, false, {40, 30}},
        {{4000, 3000}, ResizeMode::percent, {}, 150, 0, true, true, {4000, 3000}},
        {{4000, 3000}, ResizeMode::percent, {}, 150, 0, true, false, {6000, 4500}},
        {{5, 5}, ResizeMode::percent, {}, 50, 0, true, false, {3, 3}},  // 2.5 rounds away from zero
        {{4000, 3000}, ResizeMode::pixels, {5000, 2000}, 0, 0, false, true, {4000, 2000}},
        {{4000, 3000}, ResizeMode::pixels, {5000, 2000}, 0, 0, true, true, {4000, 3000}},
        {{4000, 3000}, ResizeMode::pixels, {0, -5}, 0, 0, false, false, {1, 1}},
        {{0, 0}, ResizeMode::longEdge, {}, 0, 0, true, false, {1, 1}},
        {{1000, 1}, ResizeMode::longEdge, {}, 0, 10, true, false, {10, 1}},
        {{4000, 3000}, ResizeMode::longEdge, {}, 0, 8000, true, true, {4000, 3000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorProcessor::resolvedResizeDimensions(c.original.width(), c.original.height(), c.mode,
                                                            c.target.width(), c.target.height(), c.percent, c.edge,
                                                            c.keepAspect, c.noEnlargement),
                  c.expected)
            << rawValue(c.mode).toStdString() << " " << c.original.width() << "x" << c.original.height();
    }
}

TEST(EditorProcessorTest, ResizeEveryMethod) {
    const QImage image = make(400, 300, [](int x, int y) {
        return ((x / 10) + (y / 10)) % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
    });
    // Asking for the current size returns the input itself, so no filter gets to soften it.
    EXPECT_EQ(EditorProcessor::resize(image, 400, 300, ResampleMethod::lanczos)->cacheKey(), image.cacheKey());
    EXPECT_EQ(EditorProcessor::resize(image, 0, 0, ResampleMethod::bicubic)->size(), QSize(1, 1));
    // The loop takes its methods from allCases, so one added there is checked here without
    // changing the test.
    for (const ResampleMethod method : allCases<ResampleMethod>()) {
        const auto half = EditorProcessor::resize(image, 200, 150, method);
        ASSERT_TRUE(half.has_value());
        EXPECT_EQ(half->size(), QSize(200, 150));
        EXPECT_TRUE(ImageIOHelper::followsConvention(*half));
        // The middle of a 10-px square stays its colour; the squares are 5 px after halving.
        EXPECT_TRUE(near(pixelAt(*half, 2, 2), Pixel{0, 0, 0, 255}, 40)) << rawValue(method).toStdString();
        EXPECT_TRUE(near(pixelAt(*half, 7, 2), Pixel{255, 255, 255, 255}, 40)) << rawValue(method).toStdString();
    }
    // Shrinking a fine checkerboard a lot averages it to grey instead of aliasing.
    const QImage fine = make(400, 400, [](int x, int y) {
        return (x + y) % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
    });
    // Each output pixel spans about 10.8 source pixels, so an averaging filter gives nearly (0 +
    // 255) / 2. Sampling a few neighbours only would land on black or white in places. The steps
    // of 6 below include 0 and 36, the first and last pixels.
    const auto small = EditorProcessor::resize(fine, 37, 37, ResampleMethod::lanczos);
    for (int y = 0; y < 37; y += 6) {
        for (int x = 0; x < 37; x += 6)
            EXPECT_TRUE(near(pixelAt(*small, x, y), Pixel{128, 128, 128, 255}, 12)) << pixelAt(*small, x, y);
    }
    // Nearest neighbour keeps the exact colours when doubling.
    const auto doubled = EditorProcessor::resize(distinct(3, 2), 6, 4, ResampleMethod::nearestNeighbor);
    // Doubling maps output (5, 3) to source (5 / 2, 3 / 2) = (2, 1), the last pixel, so an offset
    // of one would show here.
    EXPECT_EQ(pixelAt(*doubled, 5, 3), pixelAt(distinct(3, 2), 2, 1));
    EXPECT_EQ(pixelAt(*doubled, 2, 0), pixelAt(distinct(3, 2), 1, 0));
}

TEST(EditorProcessorTest, SharperResizeRaisesEdgeContrast) {
    // The greys 60 and 190 leave room below and above. With black and white the sharpened values
    // would be clipped and the comparisons could not be strict.
    const QImage edge = make(200, 100, [](int x, int) {
        return x < 100 ? Pixel{60, 60, 60, 255} : Pixel{190, 190, 190, 255};
    });
    const auto plain = EditorProcessor::resize(edge, 100, 50, ResampleMethod::lanczos);
    const auto sharp = EditorProcessor::resize(edge, 100, 50, ResampleMethod::sharper);
    // Beside the edge the sharpened copy is darker on the dark side and lighter on the light side.
    EXPECT_LT(pixelAt(*sharp, 48, 25).r, pixelAt(*plain, 48, 25).r);
    EXPECT_GT(pixelAt(*sharp, 51, 25).r, pixelAt(*plain, 51, 25).r);
    // Flat areas do not change.
    EXPECT_EQ(pixelAt(*sharp, 10, 25), pixelAt(*plain, 10, 25));
}

TEST(EditorProcessorTest, ResamplingKeepsPixelCentresAligned) {
    // A linear ramp stays the same ramp: output pixel x samples the source at (x + 0.5) × 4 − 0.5.
    const QImage ramp = make(400, 40, [](int x, int) {
        // Integer division gives pairs of equal columns, from 0 up to 199, which is why the
        // expected value below is rounded down.
        const int v = x / 2;
        return Pixel{v, v, v, 255};
    });
    for (const ResampleMethod method : {ResampleMethod::lanczos, ResampleMethod::sharper, ResampleMethod::bicubic}) {
        const auto small = EditorProcessor::resize(ramp, 100, 10, method);
        ASSERT_TRUE(small.has_value());
        // Starts and stops 10 pixels or more from the sides, where a filter would reach past the
        // image and bend the ramp.
        for (int x = 10; x < 90; x += 7) {
            // For x = 10 the source position is 10.5 × 4 − 0.5 = 41.5, and 41.5 / 2 = 20.75 gives
            // 20. The tolerance of 1 absorbs the filter's rounding.
            const double expected = std::floor(((x + 0.5) * 4 - 0.5) / 2);
            EXPECT_NEAR(pixelAt(*small, x, 5).r, expected, 1.0) << rawValue(method).toStdString() << " at " << x;
        }
    }
}

#include "Engine/Editor/AnnotationDrawingTestKit.h"

#include "Engine/Editor/GlyphLineCache.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestImages;
using namespace AnnotationDrawingTestKit;
using namespace AnnotationKinds;

namespace {

constexpr RGBAColor red{1, 0, 0, 1};
constexpr RGBAColor yellow{1, 1, 0, 1};

TEST(AnnotationDrawingTest, HighlightersAndDimmingLieUnderEverythingElse) {
    // The arrow is first in the list, the highlighter later: the arrow still covers it.
    const std::vector<AnnotationItem> items{
        item(arrow({10, 50}, {190, 50}, ArrowBodyStyle::uniform, ArrowHeadStyle::none, LineDashStyle::solid, 6, red)),
        item(Spotlight{{0, 0, 40, 100}, SpotlightShape::rectangle}),
        item(Highlighter{{{100, 10}, {100, 90}}, 10, yellow, 1}),
    };
    const QImage result = draw(white(200, 100), items, 0.5);
    EXPECT_EQ(pixelAt(result, 100, 50), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(result, 150, 50), (Pixel{255, 0, 0, 255}));  // over the dimmed area too
    EXPECT_EQ(pixelAt(result, 20, 50), (Pixel{255, 0, 0, 255}));
    // Yellow multiplied over the dimmed white.
    EXPECT_TRUE(near(pixelAt(result, 100, 20), {128, 128, 0, 255}, 1)) << pixelAt(result, 100, 20);
}

TEST(AnnotationDrawingTest, DimOpacityIsClampedAndSpotlightsStayClear) {
    const AnnotationItem hole = item(Spotlight{{10, 10, 20, 20}, SpotlightShape::ellipse});
    const struct {
        double dim;
        int outside;
    } cases[] = {{0, 242}, {0.5, 128}, {1, 20}, {std::nan(""), 242}};
    for (const auto& c : cases) {
        const QImage result = draw(white(60, 60), {hole}, c.dim);
        EXPECT_NEAR(pixelAt(result, 50, 50).r, c.outside, 1) << c.dim;
        EXPECT_EQ(pixelAt(result, 20, 20), (Pixel{255, 255, 255, 255})) << c.dim;
    }
    // Where two spotlights overlap, the common part is dimmed again.
    const QImage twice = draw(white(60, 60),
                              {item(Spotlight{{0, 0, 30, 30}, SpotlightShape::rectangle}),
                               item(Spotlight{{20, 20, 30, 30}, SpotlightShape::rectangle})},
                              0.5);
    EXPECT_EQ(pixelAt(twice, 10, 10), (Pixel{255, 255, 255, 255}));
    EXPECT_NEAR(pixelAt(twice, 25, 25).r, 128, 1);
    // A hidden spotlight dims nothing.
    EXPECT_TRUE(samePixels(draw(white(60, 60), {hole}, 0.5, hole.id), white(60, 60)));
}

TEST(AnnotationDrawingTest, DimmingOnAScaledCanvasHasNoSeams) {
    // The editor draws onto its view with the canvas scaled: the dimmed area around a spotlight must
    // be one even shade, without lighter lines where its parts meet.
    const QImage base = white(400, 300);
    const AnnotationCompositor::CanvasLayout layout{QSizeF(base.size()), QRectF(QPointF(0, 0), QSizeF(base.size()))};
    const AnnotationItem hole = item(Spotlight{{101.3, 77.6, 120.45, 90.2}, SpotlightShape::rectangle});
    for (const double scale : {0.37, 0.5, 0.731, 1.0, 1.618}) {
        QImage view(int(std::ceil(400 * scale)), int(std::ceil(300 * scale)), QImage::Format_RGBA8888_Premultiplied);
        view.fill(Qt::white);
        QPainter painter(&view);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        AnnotationCompositor::drawAnnotations(painter, {hole}, layout, base, 0.55);
        painter.end();
        const Pixel shade = pixelAt(view, 0, 0);
        // Every pixel clear of the spotlight's outline (two pixels of slack) has the shade.
        const QRect clear =
            QRectF(101.3 * scale, 77.6 * scale, 120.45 * scale, 90.2 * scale).toAlignedRect().adjusted(-3, -3, 3, 3);
        int seams = 0;
        for (int y = 0; y < int(300 * scale); ++y) {
            for (int x = 0; x < int(400 * scale); ++x) {
                if (!clear.contains(x, y) && !near(pixelAt(view, x, y), shade, 1)) ++seams;
            }
        }
        EXPECT_EQ(seams, 0) << "scale " << scale;
    }
}

TEST(AnnotationDrawingTest, HighlighterMultipliesWithOpacityFreehandWithColourAlpha) {
    const RGBAColor faintBlack{0, 0, 0, 0.3};
    const QImage marked = draw(white(40, 40), {item(Highlighter{{{5, 20}, {35, 20}}, 6, faintBlack, 0.8})});
    EXPECT_NEAR(pixelAt(marked, 20, 20).r, 51, 1);
    const QImage drawn = draw(white(40, 40), {item(Freehand{{{5, 20}, {35, 20}}, 6, faintBlack, 0.8})});
    EXPECT_NEAR(pixelAt(drawn, 20, 20).r, 194, 1);
    // Multiply: yellow over blue is black.
    const QImage blue = solid(40, 40, {0, 0, 255, 255});
    EXPECT_EQ(pixelAt(draw(blue, {item(Highlighter{{{5, 20}, {35, 20}}, 6, yellow, 1})}), 20, 20),
              (Pixel{0, 0, 0, 255}));
    // Fewer than two points draw nothing.
    EXPECT_TRUE(samePixels(draw(white(40, 40), {item(Freehand{{{5, 20}}, 6, red, 1})}), white(40, 40)));
}

TEST(AnnotationDrawingTest, TaperedArrowWidensTowardsItsHead) {
    const QImage result = draw(white(200, 100), {item(arrow({10, 50}, {190, 50}, ArrowBodyStyle::tapered,
                                                            ArrowHeadStyle::single, LineDashStyle::solid, 4, red))});
    // Head base at 190 − 18 with half-width 8.28; the tail is 1 pixel either side.
    EXPECT_TRUE(near(pixelAt(result, 174, 56), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(near(pixelAt(result, 187, 50), {255, 0, 0, 255}, 3));
    EXPECT_GT(pixelAt(result, 12, 53).g, 200);  // white, or its shadow
    EXPECT_EQ(pixelAt(result, 12, 50).g, 0);
    // The shadow falls below: under the head's lower barb, not above its upper one.
    EXPECT_LT(pixelAt(result, 172, 61).g, 250);
    EXPECT_GT(pixelAt(result, 172, 37).g, pixelAt(result, 172, 63).g);
}

TEST(AnnotationDrawingTest, DashedTaperedArrowIsAStrokedDashedCurve) {
    const QImage result = draw(white(200, 60), {item(arrow({10, 30}, {190, 30}, ArrowBodyStyle::tapered,
                                                           ArrowHeadStyle::single, LineDashStyle::dashed, 2, red))});
    // Dashes of 8 and gaps of 5 along the line; no shadow anywhere.
    int gaps = 0;
    for (int x = 12; x < 150; ++x) gaps += pixelAt(result, x, 30).g > 200;
    EXPECT_GT(gaps, 30);
    EXPECT_EQ(pixelAt(result, 100, 36), (Pixel{255, 255, 255, 255}));
    // The stroked head: notched polygon ending at the tip.
    EXPECT_EQ(pixelAt(result, 186, 30).g, 0);
}

TEST(AnnotationDrawingTest, CounterDigitsShrinkWithTheirCountAndStayCentred) {
    const auto digitHeight = [](qint64 number) {
        const QImage result =
            draw(white(100, 100),
                 {item(Counter{
                     {50, 50}, std::nullopt, number, 30, CounterShape::circle, {0, 0, 1, 1}, {1, 1, 1, 1}, false})});
        int top = 100, bottom = -1, left = 100, right = -1;
        for (int y = 32; y < 69; ++y) {  // inside the badge of radius 30
            for (int x = 32; x < 69; ++x) {
                if (pixelAt(result, x, y).r < 128) continue;  // the digits are white on blue
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
        EXPECT_NEAR((left + right) / 2.0, 50, 1.5) << number;
        EXPECT_NEAR((top + bottom) / 2.0, 50, 1.5) << number;
        return bottom - top + 1.0;
    };
    const double one = digitHeight(7);
    EXPECT_NEAR(digitHeight(12) / one, 0.95 / 1.15, 0.05);
    EXPECT_NEAR(digitHeight(100) / one, 0.78 / 1.15, 0.05);
    EXPECT_NEAR(digitHeight(-5) / one, 0.95 / 1.15, 0.05);  // the minus sign counts
}

TEST(AnnotationDrawingTest, RulerLabelNamesTheLengthInItsUnit) {
    // A vertical ruler 150 long: its pill is text + 12 wide, horizontal across the line.
    const auto pillWidth = [](RulerScaleFactor factor) {
        const QImage result = draw(white(200, 200), {item(Ruler{{100, 20}, {100, 170}, red, factor})});
        const auto [left, right] = extent(result, 95, [](Pixel p) { return p.r > 200 && p.g < 60; });
        return double(right - left + 1);
    };
    const auto textWidth = [](const char* label) {
        return GlyphLineCache::line(AnnotationTypeface::menloBold, 12, QString::fromLatin1(label))->width;
    };
    EXPECT_NEAR(pillWidth(RulerScaleFactor::x1), textWidth("150px") + 12, 1.5);
    EXPECT_NEAR(pillWidth(RulerScaleFactor::x2), textWidth("75pt") + 12, 1.5);
    // Ticks of 14 square to the ruler at both ends, and a dark underlay.
    const QImage result = draw(white(200, 200), {item(Ruler{{100, 20}, {100, 170}, red, RulerScaleFactor::x1})});
    EXPECT_LT(pixelAt(result, 94, 20).g, 60);
    EXPECT_LT(pixelAt(result, 106, 170).g, 60);
    EXPECT_GT(pixelAt(result, 109, 170).g, 250);
    EXPECT_TRUE(samePixels(draw(white(50, 50), {item(Ruler{{10, 10}, {10.5, 10.5}, red, RulerScaleFactor::x1})}),
                           white(50, 50)));
}

TEST(AnnotationDrawingTest, ShapeStrokeAndFillThresholds) {
    const auto shape = [](double strokeWidth, double fillAlpha) {
        return item(Shape{{10, 10, 40, 40}, ShapeKind::rectangle, 0, strokeWidth, red, {0, 0, 1, fillAlpha}});
    };
    EXPECT_TRUE(samePixels(draw(white(60, 60), {shape(0.1, 0.01)}), white(60, 60)));
    const QImage drawn = draw(white(60, 60), {shape(4, 1)});
    EXPECT_EQ(pixelAt(drawn, 10, 30), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(drawn, 30, 30), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(drawn, 7, 30), (Pixel{255, 255, 255, 255}));  // exactly 4 wide, centred on the edge
}

TEST(AnnotationDrawingTest, TextOutlineContrastsAndBorderNeedsBackground) {
    const auto text = [](RGBAColor colour, bool outline, bool background, bool border) {
        Text t;
        t.origin = {10, 10};
        t.text = QStringLiteral("HH 你好");
        t.fontSize = 30;
        t.textColor = colour;
        t.backgroundColor = {0, 0.5, 0, 1};
        t.showBackground = background;
        t.showBorder = border;
        t.hasOutline = outline;
        return item(t);
    };
    const QImage grey = solid(200, 80, {128, 128, 128, 255});
    // Pixels near black and near white (blue below 0.3·255 rules out the dark-blue letters).
    const auto count = [](const QImage& image, bool dark) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Pixel p = pixelAt(image, x, y);
                n += dark ? p.r < 30 && p.b < 30 : p.r > 225 && p.g > 225 && p.b > 225;
            }
        }
        return n;
    };
    EXPECT_GT(count(draw(grey, {text({1, 1, 1, 1}, true, false, false)}), true), 20);
    EXPECT_GT(count(draw(grey, {text({0, 0, 0.3, 1}, true, false, false)}), false), 50);
    EXPECT_EQ(count(draw(grey, {text({1, 1, 1, 1}, false, false, false)}), true), 0);
    EXPECT_EQ(count(draw(grey, {text({0, 0, 0.3, 1}, true, true, false)}), false),
              0);  // outline ignored on a background
    // A border without a background is not drawn; with one it is white.
    EXPECT_EQ(count(draw(grey, {text({0, 0, 0.3, 1}, false, false, true)}), false), 0);
    EXPECT_GT(count(draw(grey, {text({0, 0, 0.3, 1}, false, true, true)}), false), 50);
}

}  // namespace

namespace {

TEST(AnnotationDrawingTest, HighDensityCanvasGetsSharpAnnotations) {
    // Drawn on a 2× canvas, a shape edge is as sharp as on a plain one at twice the size.
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const AnnotationCompositor::CanvasLayout layout{QSizeF(100, 100), QRectF(0, 0, 100, 100)};
    AnnotationCompositor::drawAnnotations(
        painter, {item(Shape{{10, 10, 50, 50}, ShapeKind::rectangle, 0, 0, {}, {1, 0, 0, 1}})}, layout, QImage(), 0.5);
    painter.end();
    EXPECT_EQ(QColor(canvas.pixel(19, 40)), QColor(Qt::white));
    EXPECT_EQ(QColor(canvas.pixel(20, 40)), QColor(Qt::red));
}

}  // namespace

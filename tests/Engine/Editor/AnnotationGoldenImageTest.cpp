// Whole renders against committed golden images, to catch regressions anywhere in the pipeline.
// Tolerance: every channel of every pixel within 6 levels, except at most 0.5 % of the pixels
// (antialiased edges and glyph rasterisation) within 64. Run with KORVANE_UPDATE_GOLDEN=1 to write
// the images anew after an intended change, and look at them before committing.
#include "Engine/Editor/AnnotationDrawingTestKit.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace EngineTestImages;
using namespace AnnotationDrawingTestKit;
using namespace AnnotationKinds;

namespace {

// Colour depends on the coordinates alone, so each run draws the same picture. Red climbs with x,
// green with y at two levels a row, and blue flips between 150 and 200 on 16-pixel tiles: (0, 0)
// is 60, 90, 150 and (16, 0) is 76, 90, 200. A shifted or wrongly sampled area therefore shows as
// a colour difference.
QImage scenery(int width, int height) {
    return make(width, height, [](int x, int y) {
        const bool tile = (x / 16 + y / 16) % 2;
        return Pixel{60 + x % 150, 90 + (y * 2) % 120, tile ? 200 : 150, 255};
    });
}

// ASSERT and GTEST_SKIP return from this helper only, not from the calling test, so the call has
// to stay the last statement of a test.
void expectMatchesGolden(const QImage& rendered, const char* name) {
    const QString path =
        QStringLiteral(KORVANE_SOURCE_DIR "/tests/fixtures/Engine/golden/%1.png").arg(QLatin1String(name));
    // Being set is what counts, not the value: KORVANE_UPDATE_GOLDEN=0 writes the images too.
    // QImage::save creates no directories, so the golden folder must exist.
    if (qEnvironmentVariableIsSet("KORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(rendered.save(path));
        GTEST_SKIP() << "wrote " << path.toStdString();
    }
    // The PNG reader picks its own pixel format, hence the conversion before comparing. A missing
    // file gives a null image, which stays null through the conversion and is caught by the next
    // assertion.
    const QImage golden = QImage(path).convertToFormat(ImageIOHelper::bitmapFormat);
    ASSERT_FALSE(golden.isNull()) << path.toStdString();
    // The loops run over the golden's bounds and read both images, so unequal sizes must stop here
    // or pixels outside the render would be read.
    ASSERT_EQ(golden.size(), rendered.size());
    int loose = 0;
    for (int y = 0; y < golden.height(); ++y) {
        for (int x = 0; x < golden.width(); ++x) {
            const Pixel a = pixelAt(golden, x, y);
            const Pixel b = pixelAt(rendered, x, y);
            if (near(a, b, 6)) continue;
            ASSERT_TRUE(near(a, b, 64)) << name << " at " << x << ',' << y << ": " << a << " vs " << b;
            ++loose;
        }
    }
    // Integer division by 200 gives the 0.5 %: 320 × 220 is 70400 pixels, so 352 may be loose.
    EXPECT_LE(loose, golden.width() * golden.height() / 200) << name;
}

TEST(AnnotationGoldenImageTest, MixedAnnotations) {
    const RGBAColor red{0.93, 0.22, 0.2, 1};
    const RGBAColor blue{0.16, 0.45, 0.95, 1};
    Text bubble;
    bubble.origin = {20, 100};
    bubble.text = QStringLiteral("注意 Note");
    bubble.fontSize = 16;
    bubble.isBold = true;
    bubble.textColor = {1, 1, 1, 1};
    bubble.backgroundColor = blue;
    bubble.showBackground = true;
    bubble.showBorder = true;
    bubble.pointerTip = QPointF(60, 170);
    Text outlined;
    outlined.origin = {150, 10};
    outlined.text = QStringLiteral("Hi\n你好");
    outlined.fontSize = 18;
    outlined.textColor = {1, 1, 0.2, 1};
    outlined.hasOutline = true;
    // The spotlight's ellipse overlaps the rounded rectangle, and one counter has a second point
    // while the other has none. Moving or adding an item changes the golden, which must then be
    // written anew.
    const std::vector<AnnotationItem> items{
        item(Spotlight{{150, 100, 100, 70}, SpotlightShape::ellipse}),
        item(arrow({20, 20}, {130, 70}, ArrowBodyStyle::tapered, ArrowHeadStyle::single, LineDashStyle::solid, 5, red)),
        item(ArrowLine{{20, 80},
                       {140, 80},
                       {0, -12},
                       ArrowBodyStyle::uniform,
                       ArrowHeadStyle::doubleHeaded,
                       LineDashStyle::dashed,
                       3,
                       blue}),
        item(Shape{{160, 110, 70, 40}, ShapeKind::roundedRectangle, 10, 3, red, {1, 1, 0, 0.25}}),
        item(Counter{{250, 40}, QPointF(275, 75), 7, 14, CounterShape::circle, red, {1, 1, 1, 1}, true}),
        item(Counter{{280, 120}, std::nullopt, 12, 14, CounterShape::roundedSquare, blue, {1, 1, 1, 1}, false}),
        item(Freehand{{{200, 170}, {220, 160}, {240, 175}, {260, 158}, {290, 170}}, 4, {0.1, 0.7, 0.3, 1}, 1}),
        item(Highlighter{{{20, 185}, {140, 185}}, 14, {1, 0.85, 0, 1}, 0.6}),
        item(Ruler{{30, 200}, {290, 200}, {0.5, 0.2, 0.9, 1}, RulerScaleFactor::x1}),
        item(bubble),
        item(outlined),
    };
    expectMatchesGolden(*AnnotationCompositor::renderBaseWithAnnotations(scenery(320, 220), items, 0.45),
                        "annotations");
}

TEST(AnnotationGoldenImageTest, BackdropWithCornersAndShadow) {
    BackdropConfig backdrop;
    backdrop.isEnabled = true;
    backdrop.padding = 24;
    // The 160 × 100 picture is 1.6 to 1, and with 24 on each side it would be 208 × 148, about
    // 1.41. Neither is 16:9 already, so the preset has something to change.
    backdrop.aspectPreset = BackdropAspectPreset::ratio16x9;
    backdrop.innerCornerRadius = 10;
    backdrop.outerCornerRadius = 16;
    backdrop.shadowStrength = 0.7;
    expectMatchesGolden(*AnnotationCompositor::renderComposite(scenery(160, 100), {}, backdrop, 0.5), "backdrop");
}

TEST(AnnotationGoldenImageTest, PixelEffectsAndLinkedMagnifiers) {
    AnnotationItem source = item(Magnifier{{60, 60}, 24, 1, false, {1, 1, 1, 1}, 3, false});
    AnnotationItem target = item(Magnifier{{200, 110}, 50, 3, true, {1, 0.5, 0, 1}, 4, true});
    // The link has to be set before the list below is built, because the list holds copies; the
    // copied source keeps the id named here.
    target.magnifierSourceID = source.id;
    // The pixelated and blurred areas share x 50 to 80 and y 40 to 60, and the source magnifier's
    // point (60, 60) lies in the blurred one, so the image also pins how effects combine.
    const std::vector<AnnotationItem> items{
        item(BlurErase{{10, 10, 70, 50}, BlurEraseMode::pixelate, 0.3}),
        item(BlurErase{{50, 40, 80, 60}, BlurEraseMode::blur, 0.5}),
        item(BlurErase{{150, 10, 60, 30}, BlurEraseMode::erase, 0}),
        item(BlurErase{{230, 20, 60, 20}, BlurEraseMode::opaque, 0}),
        source,
        target,
    };
    expectMatchesGolden(*AnnotationCompositor::renderBaseWithAnnotations(scenery(300, 180), items, 0.5), "effects");
}

}  // namespace

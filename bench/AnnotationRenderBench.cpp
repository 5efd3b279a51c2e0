// The annotation renderer's hot paths, against the targets of the editor:
// - one live canvas frame of a 1440×900 view: blitting the backdrop-and-effects raster, then
//   drawAnnotations over it with 100 mixed annotations (10 Chinese text boxes, 20 freehand strokes of
//   500 points, 5 magnifiers with shadow, and arrows, shapes, counters, highlighters, rulers and a
//   spotlight); steady state, so shaped text and shadow sprites come from their caches (≤ 8 ms);
// - the first raster pass of a 5120×2880 image: backdrop with padding 64 and shadow, plus 10 blur
//   regions of 480×270 at full strength (radius 34) (≤ 150 ms);
// - the Gaussian blur kernel alone on 2000×1000 at radius 34 (≤ 60 ms).
#include "BenchFixtures.h"
#include "Engine/Editor/AnnotationCompositor.h"
#include "Platform/Images/ImageResampler.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace AnnotationKinds;
using BenchFixtures::item;
using BenchFixtures::photo;

// Makes the application on the first call and does nothing on later ones; font work in the
// annotation text needs it. A process may hold only one application object, so this can't share a
// program run with BenchFixtures::offscreenApplication(), which makes a QApplication.
void ensureApplication() {
    // Qt keeps a reference to argc and the argv pointers for the application's whole life, so
    // these are static rather than locals.
    static int argc = 1;
    static char name[] = "AnnotationRenderBench";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* app = [] {
        // The platform plugin is chosen in the constructor, so the variable has to be set first; a
        // value already in the environment is overwritten.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Builds the same geometry on every call. The loops add 10 + 20 + 5 + 30 + 15 + 12 + 4 + 3 items
// and the spotlight makes 100; changing a count changes the load that the frame target is stated
// for.
std::vector<AnnotationItem> mixedAnnotations() {
    std::vector<AnnotationItem> items;
    const RGBAColor red{0.95, 0.2, 0.2, 1};
    for (int i = 0; i < 10; ++i) {
        Text text;
        text.origin = QPointF(40 + 130 * i, 60 + 70 * (i % 3));
        text.text = QStringLiteral("第%1步：点击这里保存\n然后检查结果").arg(i + 1);
        text.fontSize = 18;
        text.isBold = i % 2;
        text.textColor = {1, 1, 1, 1};
        text.backgroundColor = {0.2, 0.4, 0.9, 1};
        // Boxes 0, 3, 6 and 9 go without a background, so six of the ten fill one.
        text.showBackground = i % 3 != 0;
        text.showBorder = true;
        text.hasOutline = true;
        // Odd boxes also get a pointer: box 3 starts at (430, 60), so its tip is at (460, 150).
        if (i % 2) text.pointerTip = text.origin + QPointF(30, 90);
        items.push_back(item(text));
    }
    for (int i = 0; i < 20; ++i) {
        Freehand stroke{{}, 4, {0.1, 0.8, 0.3, 1}, 1};
        for (int p = 0; p < 500; ++p) {
            // x ends at 60 + 2.6 × 499 = 1357.4, inside the 1440 width. Strokes lie 16 apart but
            // swing 25 either way, and i shifts the phase, so neighbours cross.
            stroke.points.emplace_back(60 + 2.6 * p, 300 + 20 * i * 0.8 + 25 * std::sin(p * 0.07 + i));
        }
        items.push_back(item(stroke));
    }
    for (int i = 0; i < 5; ++i) {
        items.push_back(item(Magnifier{QPointF(200 + 260 * i, 760), 70, 2.5, i % 2 == 1, {1, 1, 1, 1}, 3, true}));
    }
    for (int i = 0; i < 30; ++i) {
        const QPointF start(50 + 45 * i, 500);
        // The bend cycles through 0, 10 and 20. Every fifth arrow is dashed, six in all, and as
        // body styles alternate, dashes fall on both: arrow 4 is uniform, arrow 9 tapered.
        items.push_back(
            item(ArrowLine{start, start + QPointF(80, 120), QPointF(i % 3 * 10, 0),
                           i % 2 ? ArrowBodyStyle::tapered : ArrowBodyStyle::uniform, ArrowHeadStyle::single,
                           i % 5 == 4 ? LineDashStyle::dashed : LineDashStyle::solid, 5, red}));
    }
    for (int i = 0; i < 15; ++i) {
        // The casts rely on ShapeKind having values 0 to 2, giving five shapes of each. Even
        // shapes have a fill alpha of 0, odd ones 0.3.
        items.push_back(
            item(Shape{QRectF(60 + 90 * i, 420, 70, 50), ShapeKind(i % 3), 8, 3, red, {1, 1, 0, i % 2 ? 0.3 : 0}}));
    }
    for (int i = 0; i < 12; ++i) {
        items.push_back(item(Counter{QPointF(80 + 110 * i, 660),
                                     QPointF(110 + 110 * i, 700),
                                     i + 1,
                                     16,
                                     CounterShape(i % 2),
                                     red,
                                     {1, 1, 1, 1},
                                     true}));
    }
    for (int i = 0; i < 4; ++i) {
        items.push_back(
            item(Highlighter{{QPointF(100, 30 + 25 * i), QPointF(700, 30 + 25 * i)}, 18, {1, 0.9, 0, 1}, 0.5}));
    }
    for (int i = 0; i < 3; ++i) {
        items.push_back(
            item(Ruler{QPointF(900, 100 + 40 * i), QPointF(1350, 130 + 40 * i), red, RulerScaleFactor::x1}));
    }
    items.push_back(item(Spotlight{QRectF(300, 250, 500, 300), SpotlightShape::ellipse}));
    return items;
}

// The raster, layout and target image are made before the loop, so a timed frame holds only the
// blit and the annotation drawing.
void BM_LiveCanvasFrame(benchmark::State& state) {
    ensureApplication();
    const QImage base = photo(1440, 900);
    const std::vector<AnnotationItem> items = mixedAnnotations();
    const BackdropConfig backdrop;
    const QImage raster = *AnnotationCompositor::renderBackdropAndPixelEffects(base, items, backdrop);
    // Takes the same backdrop as the raster above; with different settings the annotations would
    // no longer line up with it.
    const AnnotationCompositor::CanvasLayout layout = AnnotationCompositor::canvasLayout(QSizeF(base.size()), backdrop);
    QImage view(1440, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.drawImage(0, 0, raster);
        AnnotationCompositor::drawAnnotations(painter, items, layout, raster, 0.5);
        // Ends painting before the pixels are handed to DoNotOptimize, so the frame is complete
        // when its time is taken.
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
    state.counters["annotations"] = double(items.size());
}
BENCHMARK(BM_LiveCanvasFrame)->Unit(benchmark::kMillisecond);

void BM_BackdropAndTenBlurs5K(benchmark::State& state) {
    ensureApplication();
    const QImage base = photo(5120, 2880);
    BackdropConfig backdrop;
    backdrop.isEnabled = true;
    backdrop.padding = 64;
    backdrop.shadowStrength = 0.55;
    std::vector<AnnotationItem> regions;
    for (int i = 0; i < 10; ++i) {
        // Regions step by exactly their width, so they touch at most and no pixel is blurred
        // twice. The last starts at x = 4420 and ends at 4900, within 5120; the lowest row ends at
        // y = 1190.
        regions.push_back(
            item(BlurErase{QRectF(100 + 480 * i, 200 + 240 * (i % 4), 480, 270), BlurEraseMode::blur, 1}));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnnotationCompositor::renderBackdropAndPixelEffects(base, regions, backdrop));
    }
}
BENCHMARK(BM_BackdropAndTenBlurs5K)->Unit(benchmark::kMillisecond);

// Needs no application: photo() paints only a gradient and rectangles into a QImage, with no text.
// The input is 2 million pixels, against about 1.3 million in the ten regions above together.
void BM_GaussianBlur2000x1000Radius34(benchmark::State& state) {
    const QImage image = photo(2000, 1000);
    for (auto _ : state) benchmark::DoNotOptimize(ImageResampler::gaussianBlur(image, 34));
}
BENCHMARK(BM_GaussianBlur2000x1000Radius34)->Unit(benchmark::kMillisecond);

}  // namespace

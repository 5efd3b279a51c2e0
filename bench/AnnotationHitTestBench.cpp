// The canvas asks which annotation lies under the pointer on every pointer move: the topmost hit
// test over 500 mixed annotations must stay within 1 ms. Measured: one full search from the top of
// the list for a point that hits nothing (the worst case, every item tested), in the steady state of
// pointer moves (text boxes already measured once). The second benchmark gives the cost of a first
// measurement, which a freshly typed text pays once.
#include "Engine/Editor/AnnotationGeometry.h"

#include "BenchFixtures.h"

#include <benchmark/benchmark.h>

using namespace AnnotationKinds;

namespace {

// Ten kinds in turn, spread over a 1440 × 900 image; 50 of the 500 are text boxes.
std::vector<AnnotationItem> mixedAnnotations() {
    std::vector<AnnotationItem> items;
    const RGBAColor red{1, 0, 0, 1};
    for (int i = 0; i < 500; ++i) {
        const QPointF at(40 + (i * 37) % 1300, 40 + (i * 53) % 800);
        AnnotationKind kind;
        switch (i % 10) {
        case 0:
            kind = ArrowLine{.start = at, .end = at + QPointF(120, 40), .bendOffset = {0, 20}, .strokeWidth = 4};
            break;
        case 1: kind = Shape{.rect = {at, QSizeF(120, 80)}, .strokeWidth = 3, .strokeColor = red}; break;
        case 2:
            kind = Text{.origin = at,
                        .text = QStringLiteral("标注文字 %1\nsecond line").arg(i),
                        .fontSize = 20,
                        .showBackground = true};
            break;
        case 3: kind = Counter{.center = at, .tailTip = at + QPointF(40, 40), .number = i, .radius = 14}; break;
        case 4: {
            Freehand stroke{.strokeWidth = 4, .color = red};
            for (int k = 0; k < 100; ++k) stroke.points.push_back(at + QPointF(k, (k % 7) * 3));
            kind = stroke;
            break;
        }
        case 5: kind = Highlighter{.points = {at, at + QPointF(200, 0)}, .strokeWidth = 16, .color = red}; break;
        case 6: kind = BlurErase{.rect = {at, QSizeF(80, 30)}}; break;
        case 7: kind = Magnifier{.center = at, .radius = 60, .zoom = 2}; break;
        case 8: kind = Spotlight{.rect = {at, QSizeF(300, 200)}}; break;
        default: kind = Ruler{.start = at, .end = at + QPointF(0, 150)}; break;
        }
        items.push_back(AnnotationItem{QUuid::createUuid(), kind, std::nullopt});
    }
    return items;
}

void BM_TopmostHitMiss500(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    const std::vector<AnnotationItem> items = mixedAnnotations();
    const QPointF outside(-500, -500);
    for (auto _ : state) benchmark::DoNotOptimize(AnnotationGeometry::topmostHit(items, outside, 6));
}
BENCHMARK(BM_TopmostHitMiss500)->Unit(benchmark::kMicrosecond);

// One two-line mixed-script text box measured for the first time (a new text each round).
void BM_MeasureNewTextBox(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    int round = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("标注文字 %1\nsecond line").arg(++round);
        benchmark::DoNotOptimize(TextBoxLayout::measure({10, 10}, text, std::nullopt, 20, false, true));
    }
}
BENCHMARK(BM_MeasureNewTextBox)->Unit(benchmark::kMicrosecond);

}  // namespace

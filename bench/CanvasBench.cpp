// Panning and zooming a large image in the zoom-and-pan canvas: each event (a pan delta or a zoom
// step) plus the repaint of the viewport must fit one 60 Hz frame (16.7 ms).
#include "BenchFixtures.h"
#include "Models/CanvasGeometry.h"
#include "Views/Common/StudioCanvasImageView.h"
#include "Views/Common/StudioZoomPanCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Times the repaint of a zoom-and-pan canvas over one large synthetic picture. Both benchmarks
// build a Stage, set a scale through show, then in each timed pass change the pan or the scale and
// draw the canvas into the same bitmap.
QImage largeImage() {
    QImage image(8000, 6000, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    // QImage starts with undefined pixels; 40 × 30 blocks of 200 px cover all of them. Red wraps
    // at 256: x = 1800 gives 257, so 1.
    for (int y = 0; y < 6000; y += 200) {
        for (int x = 0; x < 8000; x += 200) painter.fillRect(x, y, 200, 200, QColor((x / 7) % 256, (y / 5) % 256, 128));
    }
    return image;
}

struct Stage {
    StudioZoomPanCanvas canvas;
    StudioCanvasImageView* view = new StudioCanvasImageView;
    QImage frame{1200, 800, QImage::Format_ARGB32_Premultiplied};
    Stage() {
        canvas.resize(1200, 800);
        view->setImage(largeImage());
        canvas.setContent(view);
    }
    void show(double scale) {
        StudioZoomPanCanvas::Configuration c;
        // Scale 0.25 gives 2000 × 1500, still larger than the 1200 × 800 canvas; 0.1 gives 800 ×
        // 600, which fits inside it.
        c.displaySize = QSizeF(8000 * scale, 6000 * scale);
        c.isFitToWindow = false;
        canvas.configure(c);
    }
    void render() { canvas.render(&frame); }
};

void BM_PanLargeImage(benchmark::State& state) {
    // Must come before Stage, whose widgets need an existing QApplication.
    BenchFixtures::offscreenApplication();
    Stage stage;
    stage.show(state.range(0) / 100.0);
    double direction = 1;
    for (auto _ : state) {
        stage.canvas.applyPanDelta(7 * direction, 5 * direction);
        if (stage.canvas.effectivePanOffset().x() >= 1000) direction = -1;
        if (stage.canvas.effectivePanOffset().x() <= -1000) direction = 1;
        stage.render();
        benchmark::DoNotOptimize(stage.frame.constBits());
    }
}
BENCHMARK(BM_PanLargeImage)->Arg(25)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ZoomStepLargeImage(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    Stage stage;
    double scale = 0.1;
    stage.show(scale);
    for (auto _ : state) {
        // The limit is tested before stepping, so the pass after scale reaches 6 jumps back to
        // 0.1, and that jump is timed too.
        scale = scale >= 6 ? 0.1 : CanvasGeometry::nextZoomIn(scale);
        stage.show(scale);
        stage.render();
        benchmark::DoNotOptimize(stage.frame.constBits());
    }
}
BENCHMARK(BM_ZoomStepLargeImage)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of the editor canvas while a selected shape is dragged, event to painted canvas: a drag
// event sent to the canvas (the move goes through the editor state, which records and notifies),
// then the window's pending repaint into its backing store (base raster, 100 mixed annotations,
// selection frame and handles). The editor page is 1440×900 in the main window's place with a
// 3840×2160 image open, at fit and at 200 %. The annotations: 25 freehand strokes of 60 points, 20
// Chinese text boxes, 15 magnifiers with shadow, 15 highlighters (so the overlay paints the raster
// under them), 25 shapes and arrows.
// Both sides run the same drag in the same process: "partial" is the canvas as shipped (only the
// area the shape left and entered is repainted, the fit-zoom raster comes from a scaled cache);
// "whole" also marks the whole canvas dirty at every event, as a repaint of everything would.
#include "BenchFixtures.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Editor/AnnotationCanvasOverlayView.h"
#include "Views/Editor/EditorCanvasArea.h"
#include "Views/Editor/EditorCanvasView.h"
#include "Views/Editor/EditorWorkspacePage.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace AnnotationKinds;
using BenchFixtures::item;
using BenchFixtures::photo;

std::vector<AnnotationItem> mixedAnnotations() {
    std::vector<AnnotationItem> items;
    const RGBAColor red{0.95, 0.2, 0.2, 1};
    for (int i = 0; i < 25; ++i) {
        Freehand stroke{{}, 6, {0.1, 0.8, 0.3, 1}, 1};
        for (int p = 0; p < 60; ++p)
            stroke.points.emplace_back(100 + 14 * p, 120 + 75 * i + 30 * std::sin(p * 0.3 + i));
        items.push_back(item(stroke));
    }
    for (int i = 0; i < 20; ++i) {
        items.push_back(item(Text{QPointF(1200 + 120 * (i % 5), 200 + 380 * (i / 5)),
                                  QStringLiteral("第%1步：点击这里保存\n然后检查结果").arg(i + 1),
                                  std::nullopt,
                                  36,
                                  i % 2 == 0,
                                  {1, 1, 1, 1},
                                  {0.2, 0.4, 0.9, 1},
                                  i % 3 != 0,
                                  true,
                                  true,
                                  std::nullopt}));
    }
    for (int i = 0; i < 15; ++i) {
        items.push_back(item(Magnifier{QPointF(300 + 230 * i, 1900), 100, 2, i % 2 == 1, {1, 1, 1, 1}, 4, true}));
    }
    for (int i = 0; i < 15; ++i) {
        items.push_back(
            item(Highlighter{{QPointF(2000, 100 + 110 * i), QPointF(3600, 100 + 110 * i)}, 40, {1, 0.9, 0, 1}, 0.5}));
    }
    for (int i = 0; i < 25; ++i) {
        const QPointF start(200 + 140 * i, 1500);
        if (i % 2) {
            items.push_back(item(ArrowLine{start, start + QPointF(120, 200), QPointF(), ArrowBodyStyle::tapered,
                                           ArrowHeadStyle::single, LineDashStyle::solid, 8, red}));
        } else {
            items.push_back(item(Shape{QRectF(start, QSizeF(110, 90)), ShapeKind(i % 3), 8, 6, red, {}}));
        }
    }
    return items;
}

struct Editor {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel vm{clipboard, recognizer};
    EditorWorkspacePage page{vm, {}};
    QUuid dragged;

    explicit Editor(double zoom) {
        page.resize(1440, 900);
        vm.loadImage(photo(3840, 2160), QStringLiteral("bench"), std::nullopt);
        for (const AnnotationItem& a : mixedAnnotations()) vm.addAnnotation(a, false);
        // The dragged shape: filled, in the middle of the image.
        const AnnotationItem shape = item(
            Shape{QRectF(1800, 1000, 240, 160), ShapeKind::rectangle, 0, 8, {0.95, 0.2, 0.2, 1}, {0.2, 0.5, 1, 0.4}});
        vm.addAnnotation(shape, true);
        dragged = shape.id;
        if (zoom > 0) {
            vm.setIsFitToWindow(false);
            vm.setZoomScale(zoom);
        }
        page.show();
        settle();
    }
    EditorCanvasView& canvas() const { return *page.canvasArea()->canvasStack()->canvas(); }
    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, canvas().mapToGlobal(p), button, buttons, {});
        QApplication::sendEvent(&canvas(), &event);
    }
};

void dragFrames(benchmark::State& state, bool whole) {
    BenchFixtures::offscreenApplication();
    Editor editor(state.range(0) / 100.0);
    EditorCanvasView& canvas = editor.canvas();
    const QPointF centre = canvas.basePixelToView(QPointF(1920, 1080));
    editor.send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const double offset = 24 * std::sin(++step * 0.5);
        editor.send(QEvent::MouseMove, centre + QPointF(offset, offset / 2), Qt::NoButton, Qt::LeftButton);
        if (whole) canvas.overlay()->update();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
    }
    editor.send(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    state.counters["annotations"] = double(editor.vm.annotations().size());
}

void BM_DragSelectedShapePartial(benchmark::State& state) { dragFrames(state, false); }
void BM_DragSelectedShapeWhole(benchmark::State& state) { dragFrames(state, true); }
// 0 = fit to the window, 200 = 200 %.
BENCHMARK(BM_DragSelectedShapePartial)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragSelectedShapeWhole)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

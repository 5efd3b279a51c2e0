// The annotation inspector's two interactive paths on a 1920×1080 image holding 30 annotations,
// with the inspector shown offscreen at the pane's 316 pt width:
// - BM_SliderStepOnSelectedAnnotation: one value of the "粗细" slider on the selected arrow: the
//   edit rule, the undo snapshot, the document change and the in-place refresh of every control,
//   then the event loop's pass (the inspector's own repaint). No canvas is attached, so no canvas
//   repaint is included. Target: 2 ms.
// - BM_SelectionChangeSwapsPanel: the selection moves between an arrow and a text bubble, so the
//   panel is built anew each time (old panel deleted, new one laid out and painted). Target: 16.7 ms.
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/AnnotationInspectorView.h"
#include "Views/Editor/AnnotationPropertyEditor.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"

#include "BenchFixtures.h"

#include <QSlider>

#include <benchmark/benchmark.h>

namespace {

struct Scene {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel editor{clipboard, recognizer};
    AnnotationItem arrow;
    AnnotationItem text;
    std::unique_ptr<AnnotationInspectorView> view;

    Scene() {
        BenchFixtures::offscreenApplication();
        QImage image(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(40, 90, 160));
        editor.loadImage(image, QStringLiteral("bench"), std::nullopt);
        for (int i = 0; i < 28; ++i) {
            editor.addAnnotation({QUuid::createUuid(),
                                  AnnotationKinds::Shape{QRectF(20 + i * 60, 40, 50, 40), ShapeKind::rectangle, 0, 4,
                                                         RGBAColor{1, 0, 0, 1}, RGBAColor::transparent()},
                                  std::nullopt},
                                 false);
        }
        arrow = {QUuid::createUuid(),
                 AnnotationKinds::ArrowLine{{100, 300},
                                            {600, 700},
                                            {},
                                            ArrowBodyStyle::tapered,
                                            ArrowHeadStyle::single,
                                            LineDashStyle::solid,
                                            4,
                                            RGBAColor{0.96, 0.24, 0.24, 1}},
                 std::nullopt};
        text = {QUuid::createUuid(),
                AnnotationKinds::Text{{800, 500},
                                      QStringLiteral("Bench"),
                                      std::nullopt,
                                      24,
                                      true,
                                      RGBAColor::white(),
                                      RGBAColor{0.96, 0.24, 0.24, 1},
                                      true,
                                      true,
                                      false,
                                      std::nullopt},
                std::nullopt};
        editor.addAnnotation(arrow, false);
        editor.addAnnotation(text, false);
        editor.setSelectedAnnotationIDs({arrow.id});
        view = std::make_unique<AnnotationInspectorView>(editor, AnnotationTool::select);
        view->resize(316, 900);
        view->show();
        QCoreApplication::processEvents();
    }

    StudioSliderRow* widthSlider() const {
        for (auto* row : view->findChildren<StudioSliderRow*>()) {
            if (row->isVisibleTo(view.get())) return row;
        }
        return nullptr;
    }
};

void BM_SliderStepOnSelectedAnnotation(benchmark::State& state) {
    Scene scene;
    StudioSliderRow* row = scene.widthSlider();
    const int steps = StudioSliderRow::sliderResolution;
    int value = 0;
    for (auto _ : state) {
        // 2 … 24 px, then again from 2: every position is a new whole value, so each one is written.
        value = (value + 1) % 23;
        const double width = 2 + value;
        row->slider()->setValue(int(std::round((width - row->lower()) / (row->upper() - row->lower()) * steps)));
        QCoreApplication::processEvents();
    }
    state.counters["undoSteps"] = double(scene.editor.document()->undoStack.size());
}
BENCHMARK(BM_SliderStepOnSelectedAnnotation)->Unit(benchmark::kMicrosecond);

void BM_SelectionChangeSwapsPanel(benchmark::State& state) {
    Scene scene;
    bool onArrow = true;
    for (auto _ : state) {
        onArrow = !onArrow;
        scene.editor.setSelectedAnnotationIDs({onArrow ? scene.arrow.id : scene.text.id});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SelectionChangeSwapsPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Checks the layers installed over the editor's canvas: the geometry tools' overlays beside the
 * image card, and the loupe and ruler layer in the canvas stack. Tests change the tool or the
 * hover state on the view model, look up the resulting widget and read its state. Pointer input is
 * synthetic and goes straight to a widget, and its effect is read back from the view model.
 */
#include "Views/Editor/EditorOverlayLayers.h"

#include "PointerEvents.h"
#include "State/Editor/EditorTestSupport.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Editor/AnnotationCanvasOverlayView.h"
#include "Views/Editor/CropOverlayView.h"
#include "Views/Editor/EditorCanvasArea.h"
#include "Views/Editor/EditorGeometryPreview.h"
#include "Views/Editor/StraightenOverlayView.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The editor's canvas area with the overlays installed, showing a 400 × 200 image.
class EditorOverlayLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layers are installed before an image is loaded, so they must pick up the image and
        // every later tool change from the view model.
        EditorOverlayLayers::install(area, vm);
        vm.loadImage(EditorTestSupport::quadrants(400, 200), QStringLiteral("layers"), std::nullopt);
        area.resize(800, 500);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area, hangFence(5000)));
    }
    // The current geometry tool's overlay, which lies beside the card.
    template <typename T>
    T* beside() {
        // Overlays dropped with deleteLater() live on until this event is delivered. Without the
        // flush, the search could return the previous tool's overlay, above all between straighten
        // and rotate, which share a class.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return area.card()->parentWidget()->findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Members are destroyed in reverse order, so the area goes before the view model it refers to.
    EditorTestSupport::EditorFixture editor;
    EditorViewModel& vm = editor.editor;
    EditorCanvasArea area{vm};
};

TEST_F(EditorOverlayLayersTest, GeometryToolsGetTheirOverlayOverTheCard) {
    vm.setSelectedTool(EditorTool::crop);
    CropOverlayView* crop = beside<CropOverlayView>();
    ASSERT_TRUE(crop);
    // Its contents lie on the card; its margins reach past it, so edge handles show whole.
    EXPECT_EQ(crop->mapTo(area.window(), crop->contentsRect().topLeft()), area.card()->mapTo(area.window(), QPoint()));
    EXPECT_EQ(crop->contentsRect().size(), area.card()->size());
    EXPECT_GT(crop->width(), area.card()->width());
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    const QPointF centre = crop->viewRect().center();
    // Dragging from the centre moves the whole rectangle: a tenth of the card's width takes x from
    // 0.25 to 0.35.
    PointerEvents::drag(*crop, centre, centre + QPointF(area.card()->width() * 0.1, 0));
    EXPECT_NEAR(vm.cropRect().x(), 0.35, 1e-9);

    vm.setSelectedTool(EditorTool::straighten);
    EXPECT_FALSE(beside<CropOverlayView>());
    StraightenOverlayView* straighten = beside<StraightenOverlayView>();
    ASSERT_TRUE(straighten);
    EXPECT_TRUE(straighten->allowHorizonLineDrag());
    // The step between is level, so the angle has to come from the release point. From (20, 100)
    // to (120, 90) the slope is 10/100, and its arctangent of 5.71° is stored as 5.7.
    PointerEvents::press(*straighten, {20, 100});
    PointerEvents::move(*straighten, {60, 100});
    PointerEvents::release(*straighten, {120, 90});  // rising by 10 over 100
    EXPECT_DOUBLE_EQ(vm.straightenAngle(), 5.7);
    vm.setStraightenShowGrid(false);
    EXPECT_FALSE(straighten->showGrid());

    // The rotate tool's grid shows only while a turn is pending and never takes the pointer.
    vm.setSelectedTool(EditorTool::rotate);
    StraightenOverlayView* grid = beside<StraightenOverlayView>();
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->allowHorizonLineDrag());
    EXPECT_TRUE(grid->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(grid->showGrid());
    // Even an angle this close to zero counts as a pending turn.
    vm.setRotateAngle(0.0011);
    EXPECT_TRUE(grid->showGrid());

    vm.setSelectedTool(EditorTool::flip);
    EXPECT_FALSE(beside<StraightenOverlayView>());
}

TEST_F(EditorOverlayLayersTest, HoveringTheTurnedPreviewReadsThePixelShownThere) {
    vm.setSelectedTool(EditorTool::rotate);
    vm.setRotateAngle(180);
    EditorGeometryPreview* preview = area.card()->findChild<EditorGeometryPreview*>();
    ASSERT_TRUE(preview);
    const QPointF nearTopLeft(12, 12);
    // sendEvent() delivers at once, so the sample can be read on the next line without waiting.
    QMouseEvent move(QEvent::MouseMove, nearTopLeft, preview->mapToGlobal(nearTopLeft), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(preview, &move);
    const std::optional<SampledPixelColor>& sample = vm.hoverState().hoveredSample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(QColor(sample->r, sample->g, sample->b), QColor(220, 200, 180));  // the image's bottom-right quadrant
    // A half turn mirrors x: 12 points from the left of a 400-pixel image is about pixel 388 at a
    // scale of 1, and nearer the edge when enlarged.
    EXPECT_GT(sample->x, 380);
}

TEST_F(EditorOverlayLayersTest, LoupeLayerLiesInTheCanvasStackAndFollowsTheTool) {
    auto* loupe = area.canvasStack()->findChild<HoverLoupeAndRulerOverlay*>();
    ASSERT_TRUE(loupe);
    EXPECT_EQ(loupe->geometry(), area.canvasStack()->rect());
    // With no ruler tool active, a measurement in the hover state must stay hidden.
    vm.hoverState().setSmartRulerPreview(SmartRulerMeasurement{{50, 50}, 10, 90, 10, 90});
    EXPECT_FALSE(loupe->isShowingRuler());
    vm.activateRulerHorizontal();
    // Set again after the activation, so the check does not rest on the first measurement
    // surviving it.
    vm.hoverState().setSmartRulerPreview(SmartRulerMeasurement{{50, 50}, 10, 90, 10, 90});
    EXPECT_TRUE(loupe->isShowingRuler());
    vm.activateRulerManual();
    EXPECT_FALSE(loupe->isShowingRuler());
}

}  // namespace

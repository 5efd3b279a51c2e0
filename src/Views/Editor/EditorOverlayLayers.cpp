/*
 * Creates the overlays over the editor canvas and keeps them current from the view model's changed
 * signal. install adds the loupe layer once and gives the canvas area a factory that builds a
 * geometry overlay for a given tool. Every connection has its overlay as context and ends with it,
 * but the lambdas hold the view model by reference, so it must outlive them.
 */
#include "Views/Editor/EditorOverlayLayers.h"

#include "State/Editor/EditorViewModel.h"
#include "Views/Editor/AnnotationCanvasOverlayView.h"
#include "Views/Editor/CropOverlayView.h"
#include "Views/Editor/EditorCanvasArea.h"
#include "Views/Editor/StraightenOverlayView.h"

#include <cmath>

namespace EditorOverlayLayers {

HoverLoupeAndRulerOverlay::Input loupeInput(const EditorViewModel& vm) {
    // Without a sub-mode isShowingRuler is false, so leaving the ruler tool hides the line even if
    // the hover state still holds a measurement.
    const bool ruler = vm.activeTool() == ActiveEditorTool::annotation(AnnotationTool::ruler);
    return {vm.currentCanvasLayout(), ruler ? std::optional(vm.rulerSubMode()) : std::nullopt, vm.rulerColor(),
            vm.rulerScaleFactor(), vm.colorFormat()};
}

namespace {

// The rotate tool shows the grid only while a turn is pending, and never takes the pointer.
StraightenOverlayView* makeRotateGrid(EditorViewModel& vm, QWidget* card) {
    auto* grid = new StraightenOverlayView(card);
    grid->setAllowHorizonLineDrag(false);
    // The tolerance treats a tiny remainder such as 0.0005 as no turn, while -15 shows the grid.
    const auto sync = [grid, &vm] { grid->setShowGrid(std::abs(vm.rotateAngle()) > 0.001); };
    // The signal reports later changes only, so the present angle is applied once by hand.
    sync();
    QObject::connect(&vm, &EditorViewModel::changed, grid, [sync](EditorViewModel::Field field) {
        if (field == EditorViewModel::Field::rotateAngle) sync();
    });
    return grid;
}

StraightenOverlayView* makeStraighten(EditorViewModel& vm, QWidget* card) {
    auto* overlay = new StraightenOverlayView(card);
    overlay->setShowGrid(vm.straightenShowGrid());
    QObject::connect(&vm, &EditorViewModel::changed, overlay, [overlay, &vm](EditorViewModel::Field field) {
        if (field == EditorViewModel::Field::straightenShowGrid) overlay->setShowGrid(vm.straightenShowGrid());
    });
    overlay->onCommitLine = [&vm](QPointF start, QPointF end) { vm.applyStraightenFromLine(start, end); };
    return overlay;
}

}  // namespace

QWidget* makeGeometryOverlay(EditorViewModel& vm, EditorTool tool, QWidget* card) {
    switch (tool) {
    case EditorTool::crop: return new CropOverlayView(vm, card);
    case EditorTool::rotate: return makeRotateGrid(vm, card);
    case EditorTool::straighten: return makeStraighten(vm, card);
    // These tools have no marks to draw on the card, and the caller gets null.
    case EditorTool::flip:
    case EditorTool::resize: return nullptr;
    }
    return nullptr;
}

void install(EditorCanvasArea& area, EditorViewModel& vm) {
    auto* loupe = new HoverLoupeAndRulerOverlay(vm.hoverState());
    area.canvasStack()->addOverlayLayer(loupe);
    loupe->setInput(loupeInput(vm));
    // This runs for a change of any field; setInput drops an input equal to the last, so unrelated
    // changes cause no repaint.
    QObject::connect(&vm, &EditorViewModel::changed, loupe, [loupe, &vm] { loupe->setInput(loupeInput(vm)); });
    area.setGeometryOverlayFactory(
        [&vm](EditorTool tool, QWidget* card) { return makeGeometryOverlay(vm, tool, card); });
}

}  // namespace EditorOverlayLayers

#pragma once

#include "Models/Editor/EditorTool.h"
#include "Views/Editor/HoverLoupeAndRulerOverlay.h"

class EditorCanvasArea;
class EditorViewModel;
class QWidget;

// Puts the editor's overlays in place and keeps their inputs in step with the editor state: the
// hover loupe and ruler in the annotation canvas stack, the crop and straighten overlays (and the
// rotate tool's grid) over the geometry preview.
namespace EditorOverlayLayers {

HoverLoupeAndRulerOverlay::Input loupeInput(const EditorViewModel& vm);
// The overlay of a geometry tool on the preview card, or none.
QWidget* makeGeometryOverlay(EditorViewModel& vm, EditorTool tool, QWidget* card);
void install(EditorCanvasArea& area, EditorViewModel& vm);

}  // namespace EditorOverlayLayers

#pragma once

class CollageCanvasView;
class CollageViewModel;
class QPainter;

// The decorations over the collage preview: empty-cell numbers, selection and drop outlines, the
// divider, junction and overlay-rim highlights. Fixed colours, the same in light and dark.
namespace CollageCanvasChrome {

void draw(QPainter& painter, const CollageCanvasView& canvas, const CollageViewModel& vm, bool detachHeld);

}  // namespace CollageCanvasChrome

/*
 * Default behaviour built on the virtual calls a mode supplies. Output runs from outputRender
 * through draw to a named image. Each zoom command derives a new state from the current one and
 * hands it to setZoomState, unless canZoom refuses.
 */
#include "State/Mode.h"

#include "Models/CanvasGeometry.h"

std::optional<ModeOutput> Mode::renderOutput() {
    const std::optional<OutputRender> render = outputRender();
    if (!render) return std::nullopt;
    // Draws on the calling thread with no progress callback, so the caller waits until it ends.
    OutputRender::Result image = render->draw({});
    // A failure's message is dropped here; callers just see no output.
    if (!image || image->isNull()) return std::nullopt;
    return ModeOutput{std::move(*image), render->name};
}

std::optional<QImage> Mode::renderOutputForClose() {
    std::optional<ModeOutput> output = renderOutput();
    if (!output) return std::nullopt;
    return std::move(output->image);
}

std::pair<double, double> Mode::zoomBounds() const {
    return {CanvasGeometry::minZoomScale, CanvasGeometry::maxZoomScale};
}

void Mode::zoomIn() {
    if (canZoom()) setZoomState(zoomState().zoomedIn());
}

void Mode::zoomOut() {
    if (canZoom()) setZoomState(zoomState().zoomedOut());
}

void Mode::applySmoothZoom(double factor) {
    if (canZoom()) setZoomState(zoomState().smoothlyZoomed(factor));
}

void Mode::toggleActualSizeOrFit() {
    if (canZoom()) setZoomState(zoomState().toggledActualSizeOrFit());
}

bool Mode::handleKey(const ShortcutKeyPress& key, const ModeKeyContext& context) {
    if (!key.is(ShortcutKeyCodes::escape)) return false;
    // The first Escape may only leave the field; false asks for no toast.
    if (context.textFieldFocused)
        context.endTextEditing();
    else
        context.copyAndHide(false);
    return true;
}

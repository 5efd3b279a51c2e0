#include "State/Collage/CollagePreviewRenderer.h"

#include "State/BackgroundWork.h"

#include <utility>

CollagePreviewRenderer::CollagePreviewRenderer(QObject* parent) : QObject(parent) {}

CollagePreviewRenderer::~CollagePreviewRenderer() = default;

const QImage& CollagePreviewRenderer::image() const { return away_ ? shown_ : canvas_->bitmap.image(); }

bool CollagePreviewRenderer::renderNow(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                                       const CollageSettings& settings, double scaleFactor) {
    if (away_) {
        // The drag's frame waits for the worker; it draws the newest state after its own.
        next_ = Request{layout, cells, settings, scaleFactor};
        return false;
    }
    return canvas_->bitmap.render(layout, cells, settings, scaleFactor, canvas_->cache);
}

void CollagePreviewRenderer::renderSoon(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                                        const CollageSettings& settings, double scaleFactor) {
    Request request{layout, cells, settings, scaleFactor};
    if (away_) {
        next_ = std::move(request);
        return;
    }
    start(std::move(request));
}

void CollagePreviewRenderer::start(Request request) {
    // What is on screen stays there, shared; the worker paints into its own copy of changed pixels.
    shown_ = canvas_->bitmap.image();
    away_ = true;
    BackgroundWork::run(
        this,
        [canvas = canvas_, request = std::move(request)] {
        return canvas->bitmap.render(request.layout, request.cells, request.settings, request.scaleFactor,
                                     canvas->cache);
        },
        [this](bool) {
        away_ = false;
        shown_ = QImage();
        // The drawing just made shows while the next one is drawn.
        if (std::optional<Request> next = std::exchange(next_, std::nullopt)) start(std::move(*next));
        emit ready();
    });
}

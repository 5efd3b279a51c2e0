#pragma once

#include "Engine/Collage/CollageOrientationCache.h"
#include "Engine/Collage/CollagePreviewBitmap.h"
#include "Engine/Collage/CollageRenderer.h"
#include "Models/Collage/CollageLayoutGraph.h"
#include "Models/Collage/CollageSettings.h"

#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

// The collage canvas's preview: drawn on a worker at rest (pictures arriving, a template or setting
// changed), so the window keeps answering while twenty photos come in; drawn at once while a drag
// follows the pointer. One bitmap and cache serve both, on one thread at a time. Main thread only.
class CollagePreviewRenderer : public QObject {
    Q_OBJECT
public:
    explicit CollagePreviewRenderer(QObject* parent = nullptr);
    ~CollagePreviewRenderer() override;

    // Draws here and now, for a drag. False when nothing was drawn: the bitmap is away on a worker
    // (ready() follows with that drawing) or cannot be made.
    bool renderNow(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                   const CollageSettings& settings, double scaleFactor);
    // Draws on a worker; what is asked for while one runs is drawn next, only the newest.
    void renderSoon(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                    const CollageSettings& settings, double scaleFactor);
    bool isRendering() const { return away_; }
    // The latest picture drawn.
    const QImage& image() const;

signals:
    // A drawing on a worker is done and image() shows it.
    void ready();

private:
    struct Canvas {
        CollagePreviewBitmap bitmap;
        CollageOrientationCache cache;
    };
    struct Request {
        CollageLayoutGraph layout;
        CollageRenderer::Cells cells;
        CollageSettings settings;
        double scaleFactor;
    };
    void start(Request request);

    std::shared_ptr<Canvas> canvas_ = std::make_shared<Canvas>();
    // Set while a worker holds the canvas; `shown_` keeps its last picture on screen meanwhile.
    bool away_ = false;
    QImage shown_;
    std::optional<Request> next_;
};

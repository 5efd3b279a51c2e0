#pragma once

#include "Engine/Collage/CollageRenderer.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

class CollageOrientationCache;

// The canvas's preview bitmap, kept between redraws. A redraw paints again only where a shape's outline or
// picture changed (and whatever overlaps there), into the same pixels: a drag repaints the cells it moves, and
// no step pays for a fresh bitmap. The bitmap of the size asked for before stays too: a drag draws smaller than
// the canvas at rest, and its first step, from the last drag's bitmap, paints only what moved since.
class CollagePreviewBitmap {
public:
    // The preview exactly as CollageRenderer::render(layout, cells, settings, true, scaleFactor, &cache) draws it.
    // False when the bitmap cannot be made; the last one stays.
    bool render(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells, const CollageSettings& settings,
                double scaleFactor, CollageOrientationCache& cache);
    // Handed out by reference: a copy kept elsewhere makes the next redraw copy the bitmap first.
    const QImage& image() const { return current_.image; }
    // Pixels the last redraw painted again (the whole bitmap when it started afresh).
    qint64 lastPaintedPixels() const { return lastPaintedPixels_; }

private:
    // What decides a cell's pixels besides its outline.
    struct Look {
        qint64 picture;
        int turns;
        bool flipH, flipV;
        double zoom, offsetX, offsetY;
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Drawn {
        CollageRenderer::Shape shape;
        std::optional<Look> look;
        QRect bounds;
    };
    static std::optional<Look> lookOf(const CollageRenderer::Cells& cells, const CollageRenderer::Shape& shape);

    struct Layer {
        QImage image;
        RGBAColor background;
        QList<Drawn> drawn;
    };
    Layer current_;
    Layer other_;  // the bitmap of the size asked for before
    qint64 lastPaintedPixels_ = 0;
};

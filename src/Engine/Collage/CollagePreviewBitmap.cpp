/*
 * Redraws the preview by comparing the shapes to draw with those recorded for the bitmap at hand,
 * and painting only the region where they differ. Each layer keeps its pixels together with the
 * background and shapes that made them, and the two must change together, or a later comparison
 * would leave stale pixels. Asking for another size swaps the layers first, so the comparison runs
 * against what that bitmap really shows.
 */
#include "Engine/Collage/CollagePreviewBitmap.h"

#include "Engine/Collage/CollageCellPixels.h"

#include <QColorSpace>
#include <QPainter>
#include <QRegion>

#include <utility>

namespace {

// Outlines compared point for point: a fuzzy match could leave a pixel of the old outline behind.
bool sameOutline(const QPainterPath& a, const QPainterPath& b) {
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        if (ea.type != eb.type || ea.x != eb.x || ea.y != eb.y) return false;
    }
    return true;
}

// The rectangles of a QRegion do not overlap, so their areas add up without counting a pixel
// twice.
qint64 pixelsOf(const QRegion& region) {
    qint64 total = 0;
    for (const QRect& r : region) total += qint64(r.width()) * r.height();
    return total;
}

}  // namespace

std::optional<CollagePreviewBitmap::Look> CollagePreviewBitmap::lookOf(const CollageRenderer::Cells& cells,
                                                                       const CollageRenderer::Shape& shape) {
    if (!shape.cellIndex) return std::nullopt;
    const auto it = cells.constFind(*shape.cellIndex);
    if (it == cells.constEnd()) return std::nullopt;
    // Turns are masked so that 4 and 0 compare equal and cause no repaint.
    return Look{it->thumbnail.cacheKey(),
                it->quarterTurns & 3,
                it->flipHorizontal,
                it->flipVertical,
                it->zoom,
                it->offsetX,
                it->offsetY};
}

bool CollagePreviewBitmap::render(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                                  const CollageSettings& settings, double scaleFactor, CollageOrientationCache& cache) {
    const double scale = CollageRenderer::renderScale(scaleFactor);
    const QSize size = CollageRenderer::renderSize(settings, scale);
    QList<Drawn> drawn;
    for (CollageRenderer::Shape& shape :
         CollageRenderer::shapes(layout, size.width(), size.height(), settings.margin * scale, settings.spacing * scale,
                                 settings.cornerRadius * scale)) {
        // Taken before the shape is moved into the list below.
        const QRect bounds = CollageRenderer::shapeBounds(shape);
        const std::optional<Look> look = lookOf(cells, shape);
        drawn.append({std::move(shape), look, bounds});
    }

    // A size asked for before: its bitmap is the one to paint over.
    const bool swapped = current_.image.size() != size;
    // The layer just left becomes the spare, so a third size replaces the older of the two
    // bitmaps.
    if (swapped) std::swap(current_, other_);
    QImage& image = current_.image;
    const QList<Drawn>& last = current_.drawn;
    // Shapes are compared by position in the list, which means nothing once their number differs.
    bool whole = image.size() != size || current_.background != settings.background || drawn.size() != last.size();
    QRegion changed;
    for (qsizetype i = 0; !whole && i < drawn.size(); ++i) {
        const Drawn& before = last[i];
        const Drawn& now = drawn[i];
        // The cell index counts as well: a spacing shape and an empty cell both have no look, yet
        // one paints background and the other a placeholder.
        if (before.look == now.look && before.shape.cellIndex == now.shape.cellIndex &&
            sameOutline(before.shape.outline, now.shape.outline))
            continue;
        // The old bounds uncover what lay beneath the shape, the new ones take its picture; both
        // need painting.
        changed += before.bounds;
        changed += now.bounds;
    }
    const QRect canvas(QPoint(0, 0), size);
    // Bounds reach a pixel beyond the outline and may leave the canvas; uncut, they would spoil
    // the comparison with the full canvas and the pixel count.
    changed &= canvas;
    if (!whole && changed == QRegion(canvas)) whole = true;
    if (whole && (image.size() != size || !image.isDetached())) {
        // A bitmap still shared with a copy elsewhere would be copied before the first stroke: start a new one.
        QImage fresh(size, CollageCellPixels::paintFormat);
        if (fresh.isNull()) {
            // Puts the former layer back, so image() still shows the last good preview.
            if (swapped) std::swap(current_, other_);
            return false;
        }
        fresh.setColorSpace(QColorSpace::SRgb);
        image = std::move(fresh);
    }
    lastPaintedPixels_ = whole ? qint64(size.width()) * size.height() : pixelsOf(changed);
    // With nothing changed no painter is opened, which also spares a shared bitmap from being
    // copied.
    if (whole || !changed.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QList<CollageRenderer::Shape> shapes;
        shapes.reserve(drawn.size());
        for (const Drawn& d : drawn) shapes.append(d.shape);
        // All shapes are handed over, not just the changed ones: drawShapes skips those clear of
        // the region and repaints overlapping neighbours in their order. A null region means the
        // whole canvas.
        CollageRenderer::drawShapes(painter, shapes, QRectF(canvas), cells, settings.background, true, true, &cache,
                                    whole ? nullptr : &changed);
    }
    // Recorded only after painting, since the comparison above still reads the old list.
    current_.background = settings.background;
    current_.drawn = std::move(drawn);
    return true;
}

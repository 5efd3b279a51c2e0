/*
 * Paints a template's layout as a small schematic picture with QPainter and keeps it in a table
 * shared by all threads. image() is the cached way in: it holds the mutex only to look up and to
 * insert, and calls render() in between. render() touches no shared state and draws the cells
 * first, then each overlay over a gap cleared around it.
 */
#include "Engine/CollageTemplateThumbnails.h"

#include "Engine/ImageIOHelper.h"
#include "Models/CollageGeometry.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

namespace CollageTemplateThumbnails {
namespace {

struct Palette {
    QColor cellFill;
    QColor outline;
    QColor overlayFill;
};

// The selected state is blue, the other white; all the colours are translucent, so the grid's
// background shows through.
Palette paletteFor(bool selected) {
    if (selected) {
        return {QColor::fromRgbF(0.25f, 0.56f, 1, 0.42f), QColor::fromRgbF(0.35f, 0.65f, 1, 0.96f),
                QColor::fromRgbF(0.25f, 0.56f, 1, 0.62f)};
    }
    return {QColor::fromRgbF(1, 1, 1, 0.14f), QColor::fromRgbF(1, 1, 1, 0.48f), QColor::fromRgbF(1, 1, 1, 0.24f)};
}

QMutex& cacheLock() {
    static QMutex lock;
    return lock;
}

// Not locked by itself: callers hold cacheLock() while they use the table or an iterator into it.
QHash<QString, QImage>& cache() {
    static QHash<QString, QImage> images;
    return images;
}

}  // namespace

QImage render(const CollageTemplate& chosen, bool selected) {
    std::optional<QImage> bitmap = ImageIOHelper::makeImage(pixelWidth, pixelHeight);
    if (!bitmap) return {};
    const Palette palette = paletteFor(selected);
    // The bitmap less 10 pixels on each side, which leaves room for the outlines.
    const QRectF r(10, 10, 116, 84);
    const CollageLayoutGraph& layout = chosen.layout;
    QPainter painter(&*bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        const QList<QPointF> inset = CollageGeometry::insetPolygon(layout.polygonPoints(polygon, r), r, 4);
        const QPainterPath path = CollageGeometry::roundedPolygonPath(inset, 3.5);
        painter.fillPath(path, palette.cellFill);
        painter.strokePath(path, QPen(palette.outline, 1.6));
    }
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        const QRectF square = CollageLayoutGraph::overlayRect(overlay, r);
        painter.save();
        // Clear mode removes what lies under the outline whatever the brush colour; with normal
        // blending, black would be painted there. The restore brings blending back for the overlay
        // itself.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(CollageGeometry::overlayShapePath(overlay.shape, square, 3.5, 3.6), Qt::black);
        painter.restore();
        const QPainterPath shape = CollageGeometry::overlayShapePath(overlay.shape, square, 3.5, 0);
        painter.fillPath(shape, palette.overlayFill);
        painter.strokePath(shape, QPen(palette.outline, 1.8));
    }
    // Drawing has to be finished before the image is handed out.
    painter.end();
    return *bitmap;
}

QImage image(const CollageTemplate& chosen, bool selected) {
    // The suffix keeps the two states of one template apart, as "_1" and "_0".
    const QString key = chosen.id + (selected ? QStringLiteral("_1") : QStringLiteral("_0"));
    {
        QMutexLocker locker(&cacheLock());
        if (const auto it = cache().constFind(key); it != cache().constEnd()) return *it;
    }
    // Drawn outside the lock, so a slow draw never blocks readers.
    const QImage drawn = render(chosen, selected);
    // A null picture is returned but not kept, so a later call can still succeed.
    if (drawn.isNull()) return drawn;
    QMutexLocker locker(&cacheLock());
    cache().insert(key, drawn);
    return drawn;
}

}  // namespace CollageTemplateThumbnails

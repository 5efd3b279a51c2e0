/*
 * Paints a template's layout as a small schematic picture and keeps the result for later calls.
 * image() looks in a process-wide table under a mutex; on a miss it calls render() with the mutex
 * released, then stores what came back. render() lays the cells and overlays out in a fixed
 * rectangle and turns each outline into a coverage mask, which is filled straight into the
 * bitmap's pixels without a QPainter.
 */
#include "Engine/Collage/CollageTemplateThumbnails.h"

#include "Engine/Collage/CollageCellFill.h"
#include "Engine/ImageIOHelper.h"
#include "Models/Collage/CollageGeometry.h"

#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include <cstring>

namespace CollageTemplateThumbnails {
namespace {

struct Palette {
    QColor cellFill;
    QColor outline;
    QColor overlayFill;
};

Palette paletteFor(bool selected) {
    if (selected) {
        return {QColor::fromRgbF(0.25f, 0.56f, 1, 0.42f), QColor::fromRgbF(0.35f, 0.65f, 1, 0.96f),
                QColor::fromRgbF(0.25f, 0.56f, 1, 0.62f)};
    }
    // White for the unselected state, blue for the selected one. In both, the overlay fill is more
    // opaque than the cell fill, so overlays stand out.
    return {QColor::fromRgbF(1, 1, 1, 0.14f), QColor::fromRgbF(1, 1, 1, 0.48f), QColor::fromRgbF(1, 1, 1, 0.24f)};
}

// The colour premultiplied, its bytes in the bitmap's order (red first).
quint32 pixelOf(const QColor& colour) {
    const QRgb premultiplied = qPremultiply(colour.rgba());
    const uchar bytes[4] = {uchar(qRed(premultiplied)), uchar(qGreen(premultiplied)), uchar(qBlue(premultiplied)),
                            uchar(qAlpha(premultiplied))};
    quint32 pixel = 0;
    // Copying the bytes fixes their order in memory whatever the machine's byte order; shifting
    // them into an integer would not. Opaque blue gives the bytes 0, 0, 255, 255.
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

// A static inside a function is built on first use, and C++ makes that safe between threads. Hold
// this lock for every access to cache().
QMutex& cacheLock() {
    static QMutex lock;
    return lock;
}

QHash<QString, QImage>& cache() {
    static QHash<QString, QImage> images;
    return images;
}

}  // namespace

QImage render(const CollageTemplate& chosen, bool selected) {
    std::optional<QImage> bitmap = ImageIOHelper::makeImage(pixelWidth, pixelHeight);
    if (!bitmap) return {};
    const Palette palette = paletteFor(selected);
    // 10 pixels stay free on each side: 136 − 20 = 116 and 104 − 20 = 84.
    const QRectF r(10, 10, 116, 84);
    const CollageLayoutGraph& layout = chosen.layout;
    // Antialiased fills by plain loops: Qt hands every larger fill to its thread pool, which for pictures this
    // small costs more than the drawing.
    const auto fill = [&](const QPainterPath& path, const QColor& colour) {
        CollageCellFill::fillSolid(*bitmap, CollageCellFill::coverage(path), pixelOf(colour));
    };
    const auto stroke = [&](const QPainterPath& path, double width) {
        // The stroker turns the line into a closed outline, so lines go through the same plain
        // fill as areas.
        QPainterPathStroker stroker(QPen(palette.outline, width));
        fill(stroker.createStroke(path), palette.outline);
    };
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        const QList<QPointF> inset = CollageGeometry::insetPolygon(layout.polygonPoints(polygon, r), r, 4);
        const QPainterPath path = CollageGeometry::roundedPolygonPath(inset, 3.5);
        fill(path, palette.cellFill);
        stroke(path, 1.6);
    }
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        const QRectF square = CollageLayoutGraph::overlayRect(overlay, r);
        // The gap cuts through whatever lies beneath, down to transparency.
        CollageCellFill::fillSolid(
            *bitmap, CollageCellFill::coverage(CollageGeometry::overlayShapePath(overlay.shape, square, 3.5, 3.6)), 0,
            true);
        // The shape is drawn after the gap is cleared, so its translucent fill does not mix with
        // the colours of the cells beneath.
        const QPainterPath shape = CollageGeometry::overlayShapePath(overlay.shape, square, 3.5, 0);
        fill(shape, palette.overlayFill);
        stroke(shape, 1.8);
    }
    return *bitmap;
}

QImage image(const CollageTemplate& chosen, bool selected) {
    // Only the id and the state form the key, not the layout, so an id has to keep standing for
    // the same layout during the run.
    const QString key = chosen.id + (selected ? QStringLiteral("_1") : QStringLiteral("_0"));
    {
        QMutexLocker locker(&cacheLock());
        if (const auto it = cache().constFind(key); it != cache().constEnd()) return *it;
    }
    // Drawn outside the lock, so a slow draw never blocks readers.
    const QImage drawn = render(chosen, selected);
    // A failed draw is not stored, so the next call tries again.
    if (drawn.isNull()) return drawn;
    QMutexLocker locker(&cacheLock());
    // Two threads that miss at the same time both draw; the later insert replaces the earlier
    // entry under the same key.
    cache().insert(key, drawn);
    return drawn;
}

}  // namespace CollageTemplateThumbnails

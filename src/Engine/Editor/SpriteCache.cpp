/*
 * Runs a drawing once into an image of its visible device pixels and blits that image on later
 * calls. The caller's key is extended with the transform, visible part, pixel ratio and render
 * hints, so a change in one of them paints a new sprite. The lock covers cache access only; the
 * drawing callback runs outside it.
 */
#include "Engine/Editor/SpriteCache.h"

#include <QCache>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <mutex>

namespace SpriteCache {
namespace {

struct Sprite {
    QImage image;
    QPoint origin;  // top-left corner in the painter's device coordinates
};

std::mutex cacheMutex;

QCache<QByteArray, Sprite>& cache() {
    static QCache<QByteArray, Sprite> sprites(96 << 20);  // cost in bytes
    return sprites;
}

}  // namespace

void draw(QPainter& painter, const QByteArray& key, const QRectF& bounds, const std::function<void(QPainter&)>& paint,
          QPainter::CompositionMode mode) {
    const QTransform transform = painter.worldTransform();
    const QRect visible = transform.mapRect(bounds).toAlignedRect().intersected(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (visible.isEmpty()) return;
    // On a high-density screen the sprite has the device's own pixels, so it stays as sharp as a
    // direct drawing.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QByteArray fullKey = key;
    {
        QDataStream out(&fullKey, QIODevice::Append);
        out << transform << visible << ratio << painter.renderHints().toInt();
    }
    Sprite sprite;
    {
        const std::lock_guard lock(cacheMutex);
        // Copied under the lock, since the cache owns its entries and another thread's insert may
        // delete this one.
        if (const Sprite* cached = cache().object(fullKey)) sprite = *cached;
    }
    if (sprite.image.isNull()) {
        const QRect& device = visible;
        sprite = {QImage(device.size() * ratio, QImage::Format_ARGB32_Premultiplied), device.topLeft()};
        if (sprite.image.isNull()) return;
        sprite.image.setDevicePixelRatio(ratio);
        sprite.image.fill(Qt::transparent);
        QPainter inner(&sprite.image);
        inner.setRenderHints(painter.renderHints());
        // The painter's transform applies first, then the shift: with the visible part starting at
        // (40, 30), device point (45, 32) lands at (5, 2).
        inner.setTransform(transform * QTransform::fromTranslate(-device.left(), -device.top()));
        paint(inner);
        inner.end();
        const std::lock_guard lock(cacheMutex);
        // The cache takes ownership. The cost is capped at the cache's whole budget because QCache
        // deletes at once an object that costs more.
        cache().insert(fullKey, new Sprite(sprite), int(std::min<qsizetype>(sprite.image.sizeInBytes(), 96 << 20)));
    }
    painter.save();
    // The origin is already in device coordinates and the sprite already transformed; keeping the
    // transform would apply it twice.
    painter.resetTransform();
    // The mode acts only at the blit, so it need not be part of the key.
    painter.setCompositionMode(mode);
    painter.drawImage(sprite.origin, sprite.image);
    painter.restore();
}

}  // namespace SpriteCache

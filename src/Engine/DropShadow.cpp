#include "Engine/DropShadow.h"

#include <QCache>
#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace DropShadow {
namespace {

// One running-sum box pass of the given radius over `count` samples `stride` bytes apart.
void boxPass(std::uint8_t* data, int count, qsizetype stride, int radius, std::vector<std::uint8_t>& scratch) {
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    auto at = [&](int i) { return i < 0 || i >= count ? 0 : int(scratch[static_cast<size_t>(i)]); };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        data[i * stride] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// Half-width of the box passes that blurAlpha uses for sigma.
int boxRadius(double sigma) {
    if (!(sigma > 0)) return 0;
    // Three box passes of width w approximate a Gaussian with sigma² = (w² − 1) / 4.
    const int width = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))));
    return width / 2;
}

// A blurred mask tinted with the shadow colour, and where its top-left pixel lies in device pixels, before
// the style's offset.
struct Sprite {
    QImage mask;
    QPoint origin;
};

// The mask covers the shape plus the blur's reach; only the shape's position within its first pixel
// changes the result, so that and the path's shape make the cache key.
Sprite makeSprite(const QPainterPath& deviceShape, double sigma, const QColor& color) {
    const int reach = 3 * boxRadius(sigma) + 1;
    const QRect bounds = deviceShape.boundingRect().toAlignedRect().adjusted(-reach, -reach, reach, reach);
    Sprite sprite{QImage(bounds.size(), QImage::Format_Alpha8), bounds.topLeft()};
    if (sprite.mask.isNull()) return sprite;
    sprite.mask.fill(0);
    {
        QPainter painter(&sprite.mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path = deviceShape.translated(-bounds.topLeft());
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path, Qt::black);
    }
    blurAlpha(sprite.mask, sigma);
    {
        // Tinted once into the painter's native format, so that no frame converts it again.
        QImage tinted(sprite.mask.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(color);
        QPainter painter(&tinted);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, sprite.mask);
        painter.end();
        sprite.mask = tinted;
    }
    return sprite;
}

QByteArray spriteKey(const QPainterPath& deviceShape, double sigma, const QColor& color) {
    const QPointF corner = deviceShape.boundingRect().toAlignedRect().topLeft();
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << sigma << color.rgba64().toArgb32();
    for (int i = 0; i < deviceShape.elementCount(); ++i) {
        const QPainterPath::Element e = deviceShape.elementAt(i);
        out << qint8(e.type) << e.x - corner.x() << e.y - corner.y();
    }
    return key;
}

std::mutex cacheMutex;

// Shapes drawn every frame (loupes, badges, text boxes) stay blurred; the cost is counted in bytes.
QCache<QByteArray, Sprite>& spriteCache() {
    static QCache<QByteArray, Sprite> cache(64 << 20);
    return cache;
}

}  // namespace

void blurAlpha(QImage& mask, double sigma) {
    const int radius = boxRadius(sigma);
    if (radius == 0 || mask.isNull()) return;
    std::vector<std::uint8_t> scratch;
    const qsizetype stride = mask.bytesPerLine();
    std::uint8_t* bits = mask.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mask.height(); ++y) boxPass(bits + y * stride, mask.width(), 1, radius, scratch);
        for (int x = 0; x < mask.width(); ++x) boxPass(bits + x, mask.height(), stride, radius, scratch);
    }
}

void paint(QPainter& painter, const QPainterPath& shape, const Style& style) {
    // A wide blur has no detail that a lower resolution would lose: the mask is made and blurred at
    // 1/scale and drawn enlarged, which keeps a canvas-sized shadow cheap.
    const double fullSigma = style.blur / 2;
    const int scale = fullSigma >= 6 ? int(fullSigma / 3) : 1;
    const QPainterPath deviceShape =
        (painter.worldTransform() * QTransform::fromScale(1.0 / scale, 1.0 / scale)).map(shape);
    const double sigma = fullSigma / scale;
    const QColor color = style.color.toRgb();

    Sprite sprite;
    const QByteArray key = spriteKey(deviceShape, sigma, color);
    {
        const std::lock_guard lock(cacheMutex);
        if (const Sprite* cached = spriteCache().object(key)) sprite = *cached;
    }
    const QPoint corner = deviceShape.boundingRect().toAlignedRect().topLeft();
    if (sprite.mask.isNull()) {
        sprite = makeSprite(deviceShape, sigma, color);
        if (sprite.mask.isNull()) return;
        Sprite* stored = new Sprite{sprite.mask, sprite.origin - corner};
        const std::lock_guard lock(cacheMutex);
        spriteCache().insert(key, stored, int(std::min<qsizetype>(sprite.mask.sizeInBytes(), 64 << 20)));
    } else {
        sprite.origin += corner;
    }

    painter.save();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * style.opacity);
    if (scale == 1) {
        painter.drawImage(QPointF(sprite.origin) + style.offset, sprite.mask);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(sprite.origin) * scale + style.offset, QSizeF(sprite.mask.size()) * scale),
                          sprite.mask);
    }
    painter.restore();
}

void paint(QImage& target, const QPainterPath& shape, const Style& style) {
    QPainter painter(&target);
    paint(painter, shape, style);
}

}  // namespace DropShadow

/*
 * Rounds a requested size to a whole square side and serves that side's tile from a cache, drawing
 * it on a miss.
 */
#include "Engine/CheckerboardTile.h"

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QPainter>

#include <cmath>

namespace CheckerboardTile {

namespace {

constexpr int largestSide = 4096;

struct Cache {
    QMutex mutex;
    QHash<int, QImage> tiles;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

QImage makeTile(int t) {
    QImage tile(2 * t, 2 * t, QImage::Format_RGBA8888_Premultiplied);
    if (tile.isNull()) return {};
    tile.fill(QColor::fromRgbF(0.17f, 0.17f, 0.17f));
    QPainter painter(&tile);
    const QColor light = QColor::fromRgbF(0.24f, 0.24f, 0.24f);
    painter.fillRect(t, 0, t, t, light);
    painter.fillRect(0, t, t, t, light);
    return tile;
}

}  // namespace

int side(double tileSize) {
    const double rounded = std::round(tileSize);
    // Negated so that NaN also gives 2; 2.5 rounds to 3 and stays 3.
    if (!(rounded >= 3)) return 2;
    // Compared before the cast, so a huge size cannot overflow int: 5000 gives 4097, which image()
    // answers with a null tile.
    return rounded > largestSide ? largestSide + 1 : static_cast<int>(rounded);
}

QImage image(int t) {
    if (t < 1 || t > largestSide) return {};
    Cache& c = cache();
    {
        const QMutexLocker lock(&c.mutex);
        const auto found = c.tiles.constFind(t);
        if (found != c.tiles.cend()) return *found;
    }
    const QImage tile = makeTile(t);
    if (tile.isNull()) return {};
    const QMutexLocker lock(&c.mutex);
    // Threads that miss the same side together each draw it; the later insert replaces an equal
    // tile.
    c.tiles.insert(t, tile);
    return tile;
}

}  // namespace CheckerboardTile

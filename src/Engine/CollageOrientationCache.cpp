/*
 * Hands out turned and mirrored pictures, made by CollageRenderer::applyCellOrientation on a miss
 * and dropped in the order they were added; a hit does not make an entry younger.
 */
#include "Engine/CollageOrientationCache.h"

#include "Engine/CollageRenderer.h"

QImage CollageOrientationCache::oriented(const QImage& image, int quarterTurns, bool flipH, bool flipV) {
    if ((quarterTurns & 3) == 0 && !flipH && !flipV) return image;
    // The mask makes equal turns share an entry: 5 becomes 1 and −1 becomes 3.
    const Key key{image.cacheKey(), quarterTurns & 3, flipH, flipV};
    if (const auto it = entries_.constFind(key); it != entries_.constEnd()) return *it;
    const QImage result = CollageRenderer::applyCellOrientation(image, quarterTurns, flipH, flipV);
    entries_.insert(key, result);
    order_.append(key);
    while (order_.size() > capacity_) entries_.remove(order_.takeFirst());
    return result;
}

/*
 * Runs BrowseDisplayCopy::make on the shared worker pool, then emits made() on this object's
 * thread with the cache key read beforehand.
 */
#include "State/Browse/BrowseDisplayCopies.h"

#include "Engine/Browse/BrowseDisplayCopy.h"
#include "State/BackgroundWork.h"

void BrowseDisplayCopies::make(const QImage& image, int turns, QSize size) {
    const qint64 key = image.cacheKey();
    BackgroundWork::run(
        this, [image, turns, size] { return BrowseDisplayCopy::make(image, turns, size); },
        [this, key, size, turns](const QImage& copy) { emit made(key, size, turns, copy); });
}

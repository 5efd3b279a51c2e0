/*
 * Keeps decoded pictures in memory and drops the ones unused for longest. Each bounded cache pairs
 * a list in order of use with a hash from key to list position; the two and the running cost
 * change together under one mutex. Lookups move their entry to the front, and inserts evict from
 * the back. The browser's cache puts whole pictures and reduced copies into the same viewer cache,
 * under different keys.
 */
#include "Engine/Browse/BrowseImageCache.h"

#include <algorithm>

std::optional<QImage> BoundedImageCache::value(const QString& key) {
    const std::scoped_lock lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    // Splicing relinks the node without invalidating iterators, so the positions held in index_
    // stay right.
    order_.splice(order_.begin(), order_, *found);
    return (*found)->image;
}

std::optional<std::pair<QImage, QSize>> BoundedImageCache::valueWithSize(const QString& key) {
    const std::scoped_lock lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    order_.splice(order_.begin(), order_, *found);
    return std::pair((*found)->image, (*found)->size);
}

void BoundedImageCache::insert(const QString& key, const QImage& image, QSize size) {
    if (image.isNull()) return;
    const qint64 cost = costOf(image);
    const std::scoped_lock lock(mutex_);
    // The old entry goes before the size check, so a replacement that is too large leaves nothing
    // under the key, not a stale picture.
    if (const auto found = index_.find(key); found != index_.end()) removeLocked(*found);
    if (cost > costLimit_) return;
    // With a limit of 12 and 12 entries, 13 > 12 evicts one.
    while (!order_.empty() && (int(order_.size()) + 1 > countLimit_ || totalCost_ + cost > costLimit_)) {
        removeLocked(std::prev(order_.end()));
    }
    order_.push_front({key, image, size, cost});
    index_.insert(key, order_.begin());
    totalCost_ += cost;
}

void BoundedImageCache::clear() {
    const std::scoped_lock lock(mutex_);
    order_.clear();
    index_.clear();
    totalCost_ = 0;
}

int BoundedImageCache::count() const {
    const std::scoped_lock lock(mutex_);
    return int(order_.size());
}

qint64 BoundedImageCache::totalCost() const {
    const std::scoped_lock lock(mutex_);
    return totalCost_;
}

// A row of 400 bytes and a height of 50 cost 20,000.
qint64 BoundedImageCache::costOf(const QImage& image) {
    return std::max<qint64>(1, qint64(image.bytesPerLine()) * image.height());
}

// The caller must hold mutex_. The list node is erased last because its cost and key are still
// read.
void BoundedImageCache::removeLocked(std::list<Entry>::iterator it) {
    totalCost_ -= it->cost;
    index_.remove(it->key);
    order_.erase(it);
}

namespace {

// Screen-size copies live beside the whole pictures under a key no file gives.
QString screenKey(const QString& key) { return key + QStringLiteral("\x1fscreen"); }

}  // namespace

std::optional<BrowseViewerPicture> BrowseImageCache::viewerPicture(const QString& key) {
    if (auto copy = viewerImages_.valueWithSize(screenKey(key))) {
        return BrowseViewerPicture{std::move(copy->first), copy->second};
    }
    if (auto whole = viewerImages_.value(key)) return BrowseViewerPicture{*whole, whole->size()};
    return std::nullopt;
}

void BrowseImageCache::storeViewerPicture(const BrowseViewerPicture& picture, const QString& key) {
    if (picture.reduced()) {
        viewerImages_.insert(screenKey(key), picture.image, picture.fullSize);
    } else {
        viewerImages_.insert(key, picture.image);
    }
}

BrowseImageCache& BrowseImageCache::shared() {
    static BrowseImageCache cache;
    return cache;
}

void BrowseImageCache::removeAll() {
    thumbnails_.clear();
    viewerImages_.clear();
}

#pragma once

#include "Engine/Browse/BrowseViewerPicture.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

// A least-recently-used map of bitmaps bounded by an entry count and a total cost in bytes. Safe
// from any thread. An image handed out stays valid after its entry goes (QImage shares its pixels).
class BoundedImageCache {
public:
    BoundedImageCache(int countLimit, qint64 costLimit) : countLimit_(countLimit), costLimit_(costLimit) {}

    std::optional<QImage> value(const QString& key);
    // The image and the size stored beside it (invalid when none was).
    std::optional<std::pair<QImage, QSize>> valueWithSize(const QString& key);
    // Replaces an entry under the same key; evicts the least recently used entries to fit. An image
    // costlier than the whole budget is not kept. `size` is kept beside it for the caller.
    void insert(const QString& key, const QImage& image, QSize size = QSize());
    void clear();

    int count() const;
    qint64 totalCost() const;
    int countLimit() const { return countLimit_; }
    qint64 costLimit() const { return costLimit_; }

    // Bytes per row × height, at least 1.
    static qint64 costOf(const QImage& image);

private:
    struct Entry {
        QString key;
        QImage image;
        QSize size;
        qint64 cost;
    };
    void removeLocked(std::list<Entry>::iterator it);

    const int countLimit_;
    const qint64 costLimit_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;  // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
    qint64 totalCost_ = 0;
};

// The browser's process-wide thumbnails and viewer pictures, keyed by BrowseFileItem::cacheKey. The
// viewer budget holds whole pictures and the screen-size copies of large ones side by side.
class BrowseImageCache {
public:
    static constexpr int thumbnailCountLimit = 600;
    static constexpr qint64 thumbnailCostLimit = 180LL * 1024 * 1024;
    static constexpr int viewerCountLimit = 12;
    static constexpr qint64 viewerCostLimit = 320LL * 1024 * 1024;

    static BrowseImageCache& shared();

    std::optional<QImage> thumbnail(const QString& key) { return thumbnails_.value(key); }
    void storeThumbnail(const QImage& image, const QString& key) { thumbnails_.insert(key, image); }
    // The whole picture.
    std::optional<QImage> viewerImage(const QString& key) { return viewerImages_.value(key); }
    void storeViewerImage(const QImage& image, const QString& key) { viewerImages_.insert(key, image); }
    // What the viewer shows first: the screen-size copy of a large picture, else the whole one.
    std::optional<BrowseViewerPicture> viewerPicture(const QString& key);
    void storeViewerPicture(const BrowseViewerPicture& picture, const QString& key);
    void removeAll();

    BoundedImageCache& thumbnailCache() { return thumbnails_; }
    BoundedImageCache& viewerCache() { return viewerImages_; }

private:
    BoundedImageCache thumbnails_{thumbnailCountLimit, thumbnailCostLimit};
    BoundedImageCache viewerImages_{viewerCountLimit, viewerCostLimit};
};

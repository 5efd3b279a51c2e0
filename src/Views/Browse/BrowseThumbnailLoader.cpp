#include "Views/Browse/BrowseThumbnailLoader.h"

#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

BrowseThumbnailLoader::BrowseThumbnailLoader(int maxPixelSize, int maxConcurrent, QThread::Priority priority,
                                             QObject* parent)
    : QObject(parent), maxPixelSize_(maxPixelSize), maxConcurrent_(maxConcurrent), priority_(priority) {
    pool_.setMaxThreadCount(maxConcurrent);
    decode = [](const QUrl& url, int size) { return BrowseEngine::loadThumbnail(url, size); };
}

BrowseThumbnailLoader::~BrowseThumbnailLoader() {
    pending_.clear();
    pool_.waitForDone();
}

std::optional<QImage> BrowseThumbnailLoader::thumbnail(const QString& key, const QUrl& url) {
    if (std::optional<QImage> cached = BrowseImageCache::shared().thumbnail(key)) return cached;
    wanted_.insert(key);
    if (failed_.contains(key) || running_.contains(key)) return std::nullopt;
    // A repeated request moves to the front of the queue: the newest is served first.
    std::erase_if(pending_, [&key](const Request& request) { return request.key == key; });
    pending_.push_back({key, url});
    startNext();
    return std::nullopt;
}

void BrowseThumbnailLoader::keepOnly(const QSet<QString>& keys) {
    wanted_ = keys;
    std::erase_if(pending_, [&keys](const Request& request) { return !keys.contains(request.key); });
}

void BrowseThumbnailLoader::waitForDone() {
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents();
}

void BrowseThumbnailLoader::startNext() {
    while (running_.size() < maxConcurrent_ && !pending_.empty()) {
        const Request request = pending_.back();
        pending_.pop_back();
        running_.insert(request.key);
        QPointer<BrowseThumbnailLoader> self(this);
        const auto decoder = decode;
        const int size = maxPixelSize_;
        const QThread::Priority priority = priority_;
        pool_.start([self, decoder, request, size, priority] {
            QThread::currentThread()->setPriority(priority);
            std::optional<QImage> image = decoder(request.url, size);
            QMetaObject::invokeMethod(
                qApp,
                [self, key = request.key, image = std::move(image)] {
                if (self) self->finish(key, image);
                },
                Qt::QueuedConnection);
        });
    }
}

void BrowseThumbnailLoader::finish(const QString& key, const std::optional<QImage>& image) {
    running_.remove(key);
    if (!image || image->isNull()) {
        failed_.insert(key);
    } else if (wanted_.contains(key)) {
        BrowseImageCache::shared().storeThumbnail(*image, key);
        emit loaded(key);
    }
    startNext();
}

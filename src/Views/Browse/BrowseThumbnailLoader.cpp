/*
 * Decodes thumbnails on a thread pool and hands them out by key. A request the shared cache cannot
 * answer goes into pending_; startNext() moves it to running_ and starts a job, which posts its
 * result to finish() on the application's thread. There a wanted result is stored and announced
 * with loaded, and the next job starts. Jobs work on copies and leave the loader's sets and queue
 * alone, so its methods belong on that same thread.
 */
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
    // The same limit as in startNext(), so the pool holds no backlog of its own and waiting
    // requests can still be reordered or dropped.
    pool_.setMaxThreadCount(maxConcurrent);
    decode = [](const QUrl& url, int size) { return BrowseEngine::loadThumbnail(url, size); };
}

BrowseThumbnailLoader::~BrowseThumbnailLoader() {
    pending_.clear();
    pool_.waitForDone();
}

std::optional<QImage> BrowseThumbnailLoader::thumbnail(const QString& key, const QUrl& url) {
    if (std::optional<QImage> cached = BrowseImageCache::shared().thumbnail(key)) return cached;
    enqueue(key, url);
    return std::nullopt;
}

void BrowseThumbnailLoader::setDisplayBox(QSize box) {
    if (box == box_) return;
    box_ = box;
    fitted_.clear();
}

BrowseThumbnailLoader::Shown BrowseThumbnailLoader::displayImage(const QString& key, const QUrl& url) {
    if (const QImage* fitted = fitted_.object(key)) {
        wanted_.insert(key);
        return {*fitted, true};
    }
    std::optional<QImage> cached = BrowseImageCache::shared().thumbnail(key);
    if (!cached || !box_.isEmpty()) enqueue(key, url);
    return {std::move(cached), false};
}

void BrowseThumbnailLoader::enqueue(const QString& key, const QUrl& url) {
    // Done before the early return, so a job still running for a key that keepOnly() dropped has
    // its result kept after all.
    wanted_.insert(key);
    if (failed_.contains(key) || running_.contains(key)) return;
    // A repeated request moves to the front of the queue: the newest is served first.
    std::erase_if(pending_, [&key](const Request& request) { return request.key == key; });
    pending_.push_back({key, url});
    startNext();
}

// Running jobs are not stopped; finish() discards the result of one whose key is no longer wanted.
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
        // The newest request sits at the back. With a limit of 2 and A, B, C, D asked in turn, A
        // and B start at once and D goes before C.
        const Request request = pending_.back();
        pending_.pop_back();
        running_.insert(request.key);
        QPointer<BrowseThumbnailLoader> self(this);
        const auto decoder = decode;
        const int size = maxPixelSize_;
        const QThread::Priority priority = priority_;
        const QSize box = box_;
        pool_.start([self, decoder, request, size, priority, box] {
            QThread::currentThread()->setPriority(priority);
            // A bitmap already cached is only fitted again (for a new box).
            std::optional<QImage> image = BrowseImageCache::shared().thumbnail(request.key);
            const bool decoding = !image;
            if (decoding) image = decoder(request.url, size);
            QImage fitted;
            if (image && !image->isNull() && !box.isEmpty()) {
                fitted = image->scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
            // Posted to qApp because the loader may be gone by then, which self shows when the
            // call arrives.
            QMetaObject::invokeMethod(
                qApp,
                [self, key = request.key, image = decoding ? std::move(image) : std::nullopt, decoding,
                 fitted = std::move(fitted), box] {
                if (self) self->finish(key, image, decoding, fitted, box);
                },
                Qt::QueuedConnection);
        });
    }
}

void BrowseThumbnailLoader::finish(const QString& key, const std::optional<QImage>& decoded, bool triedDecoding,
                                   const QImage& fitted, QSize box) {
    running_.remove(key);
    // A job that only fitted a cached bitmap also brings no decoded image, so triedDecoding is
    // what marks a real failure.
    if (triedDecoding && (!decoded || decoded->isNull())) {
        failed_.insert(key);
    } else if (wanted_.contains(key)) {
        if (decoded) BrowseImageCache::shared().storeThumbnail(*decoded, key);
        if (!fitted.isNull() && box == box_) {
            // The cost is in KiB and at least 1: 200 by 150 pixels at 4 bytes are 120000 bytes, so
            // 117 + 1 = 118.
            fitted_.insert(key, new QImage(fitted), int(fitted.sizeInBytes() / 1024) + 1);
        }
        emit loaded(key);
    }
    startNext();
}

/*
 * Schedules thumbnail loads with a pending list, a set of running keys and a wanted set for each
 * asker. A request notes the key as wanted, queues it and fills free slots; the worker decodes or
 * reuses the cached bitmap, scales it to the display box, and finish stores and announces the
 * result before starting the next load. The bookkeeping stays with the loader, and workers get
 * copies of what they need.
 */
#include "State/ThumbnailLoader.h"

#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "Platform/SharedPoolSlot.h"
#include "State/BackgroundWork.h"

#include <QCoreApplication>

#include <algorithm>

ThumbnailLoader::ThumbnailLoader(int maxPixelSize, int maxConcurrent, QObject* parent)
    : QObject(parent), maxPixelSize_(maxPixelSize), maxConcurrent_(maxConcurrent) {
    pool_.setMaxThreadCount(maxConcurrent);
    decode = [](const QUrl& url, int size) { return BrowseEngine::loadThumbnail(url, size); };
}

ThumbnailLoader::~ThumbnailLoader() {
    // Queued loads are dropped and running ones waited for, so no pool thread is still at work
    // when the members go.
    pending_.clear();
    pool_.waitForDone();
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString& key, const QUrl& url, Asker asker, Priority priority) {
    if (std::optional<QImage> cached = BrowseImageCache::shared().thumbnail(key)) {
        wanted_[asker].insert(key);
        return cached;
    }
    enqueue(key, url, asker, priority);
    return std::nullopt;
}

void ThumbnailLoader::prefetch(const QString& key, const QUrl& url, Asker asker) {
    wanted_[asker].insert(key);
    if (!BrowseImageCache::shared().thumbnail(key)) enqueue(key, url, asker, Priority::neighbour);
}

void ThumbnailLoader::setDisplayBox(QSize box) {
    if (box == box_) return;
    box_ = box;
    fitted_.clear();
}

ThumbnailLoader::Shown ThumbnailLoader::displayImage(const QString& key, const QUrl& url, Asker asker) {
    if (const QImage* fitted = fitted_.object(key)) {
        wanted_[asker].insert(key);
        return {*fitted, true};
    }
    std::optional<QImage> cached = BrowseImageCache::shared().thumbnail(key);
    // A cached bitmap is still queued when a box is set, because its fitted copy is missing. With
    // an empty box there is nothing left to make, so the key is only noted as wanted.
    if (!cached || !box_.isEmpty()) {
        enqueue(key, url, asker, Priority::visible);
    } else {
        wanted_[asker].insert(key);
    }
    return {std::move(cached), false};
}

bool ThumbnailLoader::wanted(const QString& key) const {
    return std::ranges::any_of(wanted_, [&key](const auto& asked) { return asked.second.contains(key); });
}

void ThumbnailLoader::enqueue(const QString& key, const QUrl& url, Asker asker, Priority priority) {
    // Noted before the early return, so a running load whose key had been given up is kept and
    // announced again when it finishes.
    wanted_[asker].insert(key);
    if (failed_.contains(key) || running_.contains(key)) return;
    // A repeated request moves to the back of the queue, where the newest are served first; a
    // neighbour asked again on screen is raised to visible.
    const auto asked = std::ranges::find(pending_, key, &Request::key);
    if (asked != pending_.end()) {
        // The smaller enum value is the more urgent: a pending visible request asked again as a
        // neighbour stays visible.
        priority = std::min(priority, asked->priority);
        pending_.erase(asked);
    }
    pending_.push_back({key, url, priority});
    startNext();
}

void ThumbnailLoader::keepOnly(const QSet<QString>& keys, Asker asker) {
    wanted_[asker] = keys;
    // Running loads aren't stopped here; finish checks the wanted keys again.
    std::erase_if(pending_, [this](const Request& request) { return !wanted(request.key); });
}

void ThumbnailLoader::waitForDone() {
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents();
}

void ThumbnailLoader::startNext() {
    while (running_.size() < maxConcurrent_ && !pending_.empty()) {
        // The newest of the highest priority.
        auto next = std::ranges::find(pending_.rbegin(), pending_.rend(), Priority::visible, &Request::priority);
        if (next == pending_.rend()) next = pending_.rbegin();
        const Request request = *next;
        // A reverse iterator's base() lies one element further on, hence the step. With three
        // pending and the last chosen, base() is index 3 and the stepped one index 2, the element
        // to erase.
        pending_.erase(std::next(next).base());
        running_.insert(request.key);
        // Copied, as box_ can change while the worker runs; finish compares the two.
        const QSize box = box_;
        BackgroundWork::run(
            this, pool_,
            [decoder = decode, request, size = maxPixelSize_, box] {
            Loaded loaded;
            // A bitmap already cached is only fitted again (for a new box).
            std::optional<QImage> image = BrowseImageCache::shared().thumbnail(request.key);
            loaded.triedDecoding = !image;
            if (loaded.triedDecoding) image = decoder(request.url, size);
            if (image && !image->isNull() && !box.isEmpty()) {
                // A 440x220 bitmap in a 200x200 box becomes 200x100. A 440x1 strip would round
                // down to 200x0, so each side is raised to at least 1.
                const QSize fitted = image->size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
                loaded.fitted = SharedPoolSlot::run([&] {
                    return image->scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                });
            }
            // Left empty for a bitmap that came from the cache, so finish doesn't store it a
            // second time.
            if (loaded.triedDecoding) loaded.decoded = std::move(image);
            return loaded;
            },
            [this, key = request.key, box](const Loaded& loaded) { finish(key, loaded, box); });
    }
}

void ThumbnailLoader::finish(const QString& key, const Loaded& loaded, QSize box) {
    running_.remove(key);
    if (loaded.triedDecoding && (!loaded.decoded || loaded.decoded->isNull())) {
        failed_.insert(key);
    } else if (wanted(key)) {
        if (loaded.decoded) BrowseImageCache::shared().storeThumbnail(*loaded.decoded, key);
        // A copy made for an earlier box is discarded, but the key is still announced below.
        if (!loaded.fitted.isNull() && box == box_) {
            // The cache owns the new image. A 200x100 copy has 80000 bytes and costs 79; the added
            // 1 keeps small copies from costing nothing.
            fitted_.insert(key, new QImage(loaded.fitted), int(loaded.fitted.sizeInBytes() / 1024) + 1);
        }
        emit this->loaded(key);
    }
    startNext();
}

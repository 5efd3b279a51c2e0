/*
 * Queues loads, decodes the files of one load at a time on a thread pool and hands the results out
 * in list order. load() appends to asked_, startNext() takes the front entry and posts a job per
 * file, take() restores the order, and finish() closes the load and schedules the next. The jobs
 * work on copies and share only the stop flag with the loader.
 */
#include "State/ImageLoader.h"

#include "Engine/PictureReader.h"
#include "State/BackgroundWork.h"

#include <QTimer>

#include <algorithm>
#include <utility>

ImageLoader::ImageLoader(int concurrent, QObject* parent) : QObject(parent), reader_(PictureReader::read) {
    pool_.setMaxThreadCount(concurrent);
}

ImageLoader::~ImageLoader() {
    if (stop_) stop_->store(true);
    pool_.waitForDone();
}

int ImageLoader::load(const QList<QUrl>& urls, std::optional<int> maxEdge) {
    const int number = ++lastLoad_;
    asked_.push_back({number, urls, maxEdge});
    // Never inside the call: a receiver may still be setting up for this load.
    if (!current_) {
        // Two load() calls in a row post two timers; the second finds current_ set and leaves its
        // load in the queue.
        QTimer::singleShot(0, this, [this] {
            if (!current_) startNext();
        });
    }
    return number;
}

void ImageLoader::startNext() {
    if (current_ || asked_.empty()) return;
    Asked asked = std::move(asked_.front());
    asked_.pop_front();
    const int number = asked.load;
    current_ = number;
    // Each load gets a flag of its own: jobs left from a cancelled load keep theirs set, where
    // clearing a shared one would let them decode again.
    stop_ = std::make_shared<std::atomic_bool>(false);
    urls_ = asked.urls;
    next_ = 0;
    waiting_.clear();
    unreadable_.clear();
    partial_.clear();
    emit started(number, total());
    if (urls_.isEmpty()) return finish(false);
    for (int index = 0; index < urls_.size(); ++index) {
        const QUrl url = urls_[index];
        BackgroundWork::run(
            this, pool_,
            [number, url, index, maxEdge = asked.maxEdge, stop = stop_, read = reader_]() -> ImageLoadResult {
                const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
                if (stop->load() || !url.isLocalFile()) {
                    return {number, index, url, std::unexpected(ImageIOError::unreadableFile(path))};
                }
                return {number, index, url, read(path, maxEdge)};
            },
            [this](const ImageLoadResult& result) { take(result); });
    }
}

void ImageLoader::cancel() {
    endCurrent();
    dropWaiting();
}

void ImageLoader::cancel(int load) {
    if (current_ == load) return endCurrent();
    const auto it = std::ranges::find(asked_, load, &Asked::load);
    if (it == asked_.end()) return;
    asked_.erase(it);
    emit finished(load, true);
}

void ImageLoader::endCurrent() {
    if (!current_) return;
    stop_->store(true);
    // From inside a receiver of arrived(): the receiver is still at work on that picture.
    if (delivering_) {
        cancelledWhileDelivering_ = true;
    } else {
        finish(true);
    }
}

void ImageLoader::dropWaiting() {
    while (!asked_.empty()) {
        const int number = asked_.front().load;
        asked_.pop_front();
        emit finished(number, true);
    }
}

void ImageLoader::take(ImageLoadResult result) {
    if (result.load != current_ || cancelledWhileDelivering_) return;
    const int number = result.load;
    // If files 0, 1 and 2 come back as 2, 0, 1, then 2 is held, 0 goes out at once, and 1 releases
    // both 1 and 2.
    waiting_.emplace(result.index, std::move(result));
    // Handed out in order: each result waits for every earlier one.
    while (!waiting_.empty() && waiting_.begin()->first == next_) {
        // The entry leaves waiting_ and next_ advances before arrived() is emitted, so completed()
        // already counts this picture inside a receiver.
        const ImageLoadResult ready = std::move(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        ++next_;
        if (!ready.picture) {
            unreadable_.append(ready.url);
        } else if (ready.picture->partial) {
            partial_.append(ready.url);
        }
        delivering_ = true;
        emit arrived(ready);
        delivering_ = false;
        if (std::exchange(cancelledWhileDelivering_, false)) return finish(true);
        if (current_ != number) return;
        emit progressed(next_, total());
    }
    if (next_ == total()) finish(false);
}

void ImageLoader::finish(bool cancelled) {
    const int number = *current_;
    // Cleared before finished() is emitted, so a receiver may call load() right there; if that
    // posts a second timer, startNext() ignores the later one.
    current_.reset();
    waiting_.clear();
    emit finished(number, cancelled);
    // The next load starts once this one's receivers are done with it.
    if (!asked_.empty()) {
        QTimer::singleShot(0, this, [this] { startNext(); });
    }
}

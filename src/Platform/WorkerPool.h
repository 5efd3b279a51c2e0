#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <utility>

// Korvane's own pool for work that runs long (decoding, scaling, recognition, saving). Never Qt's
// shared pool: Qt's smooth scaling, format conversions and large fills on the interface thread split
// their work into parts queued there and wait for them, so a reader holding that pool for seconds
// would hold the window with it. Its threads keep the normal priority: lowered (niced), they gave the
// window no quicker answers beside a busy process and made the output take twice as long.
namespace WorkerPool {

QThreadPool& shared();

// The one place work is queued on a pool. State goes through BackgroundWork, which builds on this;
// Engine and Platform code that hands a future out starts its work here. `work` may take a
// QPromise<Result>& first, to report progress and look for cancelling.
template <typename Work, typename... Args>
auto start(QThreadPool& pool, Work&& work, Args&&... args) {
    return QtConcurrent::run(&pool, std::forward<Work>(work), std::forward<Args>(args)...);
}

template <typename Work>
auto start(Work&& work) {
    return start(shared(), std::forward<Work>(work));
}

// Calls `each` on every item of `items` on the shared worker pool, the calling thread helping, and
// returns when all are done. Helpers take only threads free at once: a caller that is itself a worker
// (a band written while the next renders) never waits for threads its own pool cannot give. Never on
// Qt's shared pool: the interface thread's drawing would wait behind the items.
template <typename Items, typename Each>
void forEach(Items& items, Each&& each) {
    const std::size_t count = std::size(items);
    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        for (auto i = next++; i < count; i = next++) each(std::begin(items)[i]);
    };
    QSemaphore ended;
    int helpers = 0;
    while (std::size_t(helpers) + 1 < count && shared().tryStart([&] {
        drain();
        ended.release();
    }))
        ++helpers;
    drain();
    ended.acquire(helpers);
}

}  // namespace WorkerPool

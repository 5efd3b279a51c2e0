#pragma once

#include "Platform/WorkerPool.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

// The one way State runs work off the interface thread. A continuation of a future that another
// layer hands out goes through ContinueWhileAlive instead. Work runs on Korvane's own pools, never
// on Qt's shared one (see WorkerPool).
namespace BackgroundWork {

// Set to drop the result of work already started: `done` is not called for it.
using CancelFlag = std::shared_ptr<std::atomic_bool>;
inline CancelFlag freshFlag() { return std::make_shared<std::atomic_bool>(false); }
inline void cancel(const CancelFlag& flag) {
    if (flag) flag->store(true);
}

// Runs `work` on `pool` and hands its result to `done` on `context`'s thread, always through the
// event loop (never inside the call); nothing arrives once `context` is gone or `flag` is set. The
// result is moved, not copied. The watcher is a child of `context`, so an owner may wait for its
// running work with waitForRunning.
template <typename Work, typename Done>
void run(QObject* context, QThreadPool& pool, CancelFlag flag, Work work, Done done) {
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, flag = std::move(flag), done = std::move(done)]() mutable {
        watcher->deleteLater();
        if (flag && flag->load()) return;
        done(watcher->future().takeResult());
    });
    watcher->setFuture(WorkerPool::start(pool, std::move(work)));
}

// Waits for the work started under `context` that is still queued or running. A watcher whose result
// was already handed over stays until its deferred deletion, its future reset (never finishing), so
// only work that still reports itself started is waited for.
inline void waitForRunning(const QObject* context) {
    for (QFutureWatcherBase* work : context->findChildren<QFutureWatcherBase*>())
        if (work->isStarted()) work->waitForFinished();
}

template <typename Work, typename Done>
void run(QObject* context, QThreadPool& pool, Work work, Done done) {
    run(context, pool, CancelFlag{}, std::move(work), std::move(done));
}

// The same on Korvane's shared worker pool.
template <typename Work, typename Done>
void run(QObject* context, Work work, Done done) {
    run(context, WorkerPool::shared(), CancelFlag{}, std::move(work), std::move(done));
}

// For work that reports progress and may be stopped: `work(QPromise<Result>&)` reports through the
// promise, looks at isCanceled() and adds its result. `done` hears, on `context`'s thread, only of
// work that was not cancelled and gave a result; `progress(int)` hears of each value reported, and
// `ended()` of the end, cancelled or not, after `done`. The future returned cancels the work and
// tells its progress.
template <typename Result, typename Work, typename Done, typename Progress, typename Ended>
QFuture<Result> start(QObject* context, QThreadPool& pool, Work work, Done done, Progress progress, Ended ended) {
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, context, std::move(progress));
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, context, done = std::move(done), ended = std::move(ended)]() mutable {
        watcher->deleteLater();
        const QPointer<QObject> alive(context);
        if (!watcher->isCanceled() && watcher->future().resultCount() > 0) done(watcher->result());
        // `done` may have ended the context's life.
        if (alive) ended();
    });
    QFuture<Result> future = WorkerPool::start(pool, std::move(work));
    watcher->setFuture(future);
    return future;
}

template <typename Result, typename Work, typename Done>
QFuture<Result> start(QObject* context, QThreadPool& pool, Work work, Done done) {
    return start<Result>(
        context, pool, std::move(work), std::move(done), [](int) {}, [] {});
}

}  // namespace BackgroundWork

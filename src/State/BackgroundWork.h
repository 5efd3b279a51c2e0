#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// The one way State runs work off the interface thread. A continuation of a future that another
// layer hands out goes through ContinueWhileAlive instead.
namespace BackgroundWork {

// Runs `work` on `pool` and hands its result to `done` on `context`'s thread, always through the
// event loop (never inside the call); nothing arrives once `context` is gone. The watcher is a child
// of `context`, so an owner may wait for its running work by waiting for its QFutureWatcher children.
template <typename Work, typename Done>
void run(QObject* context, QThreadPool& pool, Work work, Done done) {
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));
}

// The same on the application's shared pool.
template <typename Work, typename Done>
void run(QObject* context, Work work, Done done) {
    run(context, *QThreadPool::globalInstance(), std::move(work), std::move(done));
}

// For work that reports progress and may be stopped: `work(QPromise<Result>&)` reports through the
// promise, looks at isCanceled() and adds its result. `done` hears, on `context`'s thread, only of
// work that was not cancelled and gave a result. The future returned cancels the work and tells its
// progress.
template <typename Result, typename Work, typename Done>
QFuture<Result> start(QObject* context, QThreadPool& pool, Work work, Done done) {
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        if (watcher->isCanceled() || watcher->future().resultCount() == 0) return;
        done(watcher->result());
    });
    QFuture<Result> future = QtConcurrent::run(&pool, std::move(work));
    watcher->setFuture(future);
    return future;
}

}  // namespace BackgroundWork

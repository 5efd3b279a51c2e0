#pragma once

#include <QFutureWatcher>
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

}  // namespace BackgroundWork

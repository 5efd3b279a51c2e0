#pragma once

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <optional>
#include <type_traits>
#include <utility>

// Qt's image operations (smooth scaling, format conversion, large fills) called from a thread outside
// Qt's shared pool split their work into parts queued on that pool and wait for them. A few pictures
// scaled at once by workers fill its queue, and the interface thread, whose drawing goes through the
// same pool, waits behind them. Inside a task of that pool Qt does the work in one part instead. So a
// worker runs such an operation as one task of the shared pool on a slot lent for it: the pool's own
// slots stay free for the interface thread. On the interface thread the work runs in place: its parts
// are what the pool is kept free for.
namespace SharedPoolSlot {

template <typename Work>
std::invoke_result_t<Work> run(Work work) {
    QThreadPool* shared = QThreadPool::globalInstance();
    const QCoreApplication* app = QCoreApplication::instance();
    const bool inPlace =
        !shared || shared->contains(QThread::currentThread()) || (app && QThread::currentThread() == app->thread());
    if (inPlace) return work();
    std::optional<std::invoke_result_t<Work>> result;
    QSemaphore done;
    // One more slot while the task runs (a release without a reserve raises the pool's capacity).
    shared->releaseThread();
    shared->start([&] {
        result.emplace(work());
        done.release();
    });
    done.acquire();
    shared->reserveThread();
    return std::move(*result);
}

}  // namespace SharedPoolSlot

#pragma once

#include "support/HangFence.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

// Runs `work` on Qt's shared pool cut down to one slot, as on a machine whose other slots are all
// taken, and waits at most `timeoutMs`. Gives whether it ended in that time and its result: a run
// stuck on the pool goes on once the pool may grow again, so the caller ends either way.
template <typename Work>
auto runOnTheSharedPoolsLastSlot(Work work, int timeoutMs = 60000) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int capacity = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    auto future = QtConcurrent::run(std::move(work));
    const QDeadlineTimer deadline(hangFence(timeoutMs));
    while (!future.isFinished() && !deadline.hasExpired()) QThread::msleep(10);
    const bool ended = future.isFinished();
    pool.setMaxThreadCount(capacity);
    return std::pair{ended, future.result()};
}

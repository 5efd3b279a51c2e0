#include "Platform/WorkerPool.h"
#include "support/HangFence.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Every thread of the pool is a worker that calls forEach at the same time (bands written while the
// next ones render, on a machine of two cores): each item is done once, and no caller waits for
// threads the pool cannot give.
TEST(WorkerPoolTest, ForEachEndsWhenEveryThreadOfThePoolIsACaller) {
    QThreadPool& pool = WorkerPool::shared();
    const int capacity = pool.maxThreadCount();
    std::vector<std::vector<int>> lists(capacity, std::vector<int>(16, 0));
    QSemaphore started;
    QSemaphore go;
    std::vector<QFuture<void>> callers;
    for (std::vector<int>& items : lists) {
        callers.push_back(WorkerPool::start([&] {
            started.release();
            go.acquire();
            WorkerPool::forEach(items, [](int& item) { ++item; });
        }));
    }
    started.acquire(capacity);
    go.release(capacity);
    const auto allEnded = [&] { return std::ranges::all_of(callers, [](const auto& f) { return f.isFinished(); }); };
    const QDeadlineTimer deadline(hangFence(60000));
    while (!allEnded() && !deadline.hasExpired()) QThread::msleep(10);
    const bool ended = allEnded();
    // Stuck callers go on once the pool may grow, so that the test ends either way.
    pool.setMaxThreadCount(capacity * 4 + 4);
    for (QFuture<void>& caller : callers) caller.waitForFinished();
    pool.setMaxThreadCount(capacity);
    EXPECT_TRUE(ended);
    for (const std::vector<int>& items : lists) EXPECT_EQ(std::ranges::count(items, 1), 16);
}

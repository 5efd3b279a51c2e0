#include "State/BackgroundWork.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

// Handing a result over leaves its watcher behind until the deferred deletion runs, with a future
// that no longer finishes: an owner going away in that window must not wait on it.
TEST(BackgroundWorkTest, WaitingSkipsWorkWhoseResultWasHandedOver) {
    QThreadPool pool;
    QObject owner;
    int got = 0;
    BackgroundWork::run(
        &owner, pool, [] { return 7; }, [&](int value) { got = value; });
    pool.waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);  // the result, but no deletion yet
    ASSERT_EQ(got, 7);
    ASSERT_FALSE(owner.findChildren<QFutureWatcherBase*>().isEmpty());
    BackgroundWork::waitForRunning(&owner);  // returns at once
}

TEST(BackgroundWorkTest, WaitingWaitsForWorkStillRunning) {
    QThreadPool pool;
    QObject owner;
    std::latch started(1);
    std::latch open(1);
    std::atomic_bool ended = false;
    BackgroundWork::run(
        &owner, pool,
        [&] {
        started.count_down();
        open.wait();
        ended = true;
        return 0;
        },
        [](int) {});
    std::jthread opener([&] {
        started.wait();
        open.count_down();
    });
    BackgroundWork::waitForRunning(&owner);
    EXPECT_TRUE(ended);
}

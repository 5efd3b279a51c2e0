/*
 * Runs the watcher on real folders and real inotify events but on manual time, so the debounce can
 * be checked to the millisecond. A test changes a folder, spins the event loop until the timer
 * source has counted a new start, then advances the clock and looks at the number of calls. That
 * order matters: time advanced before the event has arrived finds no timer running.
 */
#include "Platform/Desktop/DirectoryWatcher.h"

#include "support/fakes/ManualTimerSource.h"
#include "support/HangFence.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Manual time that also counts how often a timer was (re)started, so a test can tell that
// inotify's report has reached the watcher.
class CountingTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> makeTimer(bool repeating, std::function<void()> onTimeout) override {
        // The timer keeps a reference to this source's counter, so the source must outlive it; the
        // tests declare the source before the watcher for that reason.
        return std::make_unique<Counted>(manual.makeTimer(repeating, std::move(onTimeout)), starts);
    }
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override {
        manual.singleShot(delay, context, std::move(fire));
    }
    void advance(std::chrono::milliseconds step) { manual.advance(step); }

    ManualTimerSource manual;
    int starts = 0;

private:
    struct Counted final : Timer {
        Counted(std::unique_ptr<Timer> inner, int& starts) : inner(std::move(inner)), starts(starts) {}
        void start(std::chrono::milliseconds interval) override {
            // A restart of a running timer counts like a first start, which is how a test sees a
            // second event.
            ++starts;
            inner->start(interval);
        }
        void stop() override { inner->stop(); }
        bool isActive() const override { return inner->isActive(); }
        std::unique_ptr<Timer> inner;
        int& starts;
    };
};

// Lets inotify's reports reach the watcher until the debounce has been started `count` times in
// all (the debounce itself runs on manual time).
bool waitForStarts(const CountingTimerSource& timers, int count) {
    // The deadline turns a lost event into a failed assertion instead of an endless loop.
    const QDeadlineTimer deadline(hangFence(30000));
    while (timers.starts < count) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One call can raise several events (create, write, close), so waiting is for at least a count,
// never for an exact one.
void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

}  // namespace

TEST(DirectoryWatcherTest, BurstsAreOneCallAfterTheQuiet) {
    QTemporaryDir dir;
    CountingTimerSource timers;
    DirectoryWatcher watcher(timers);
    int calls = 0;
    watcher.watch(dir.path(), [&] { ++calls; });
    EXPECT_GE(watcher.fileDescriptor(), 0);

    touch(dir.filePath("a.png"));
    ASSERT_TRUE(waitForStarts(timers, 1));
    timers.advance(100ms);
    // Read afresh, since the first file may have started the timer more than once.
    const int before = timers.starts;
    touch(dir.filePath("b.png"));  // a second event restarts the wait
    ASSERT_TRUE(waitForStarts(timers, before + 1));
    // Without the restart, 100 + 219 = 319 ms would have passed the 220 ms wait and made a call
    // already.
    timers.advance(219ms);
    EXPECT_EQ(calls, 0);
    timers.advance(1ms);
    EXPECT_EQ(calls, 1);
    timers.advance(1000ms);
    EXPECT_EQ(calls, 1);

    // Stopping drops a pending report.
    touch(dir.filePath("c.png"));
    ASSERT_TRUE(waitForStarts(timers, timers.starts + 1));
    watcher.stop();
    timers.advance(1000ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watcher.fileDescriptor(), -1);
}

TEST(DirectoryWatcherTest, FolderDeletionIsReportedAndMissingFoldersAreNotWatched) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("inner"));
    CountingTimerSource timers;
    DirectoryWatcher watcher(timers);
    int calls = 0;
    watcher.watch(dir.filePath("inner"), [&] { ++calls; });
    QDir(dir.filePath("inner")).removeRecursively();
    ASSERT_TRUE(waitForStarts(timers, 1));
    timers.advance(220ms);
    EXPECT_EQ(calls, 1);

    watcher.watch(dir.filePath("missing"), [&] { ++calls; });
    EXPECT_EQ(watcher.fileDescriptor(), -1);
}

TEST(DirectoryWatcherTest, WatchingAnotherFolderLeavesOneDescriptor) {
    QTemporaryDir a;
    QTemporaryDir b;
    CountingTimerSource timers;
    DirectoryWatcher watcher(timers);
    int callsA = 0;
    int callsB = 0;
    watcher.watch(a.path(), [&] { ++callsA; });
    const int first = watcher.fileDescriptor();
    watcher.watch(b.path(), [&] { ++callsB; });
    // The kernel may reuse the number. If both watches got 7, it must exist; if the second got 8,
    // then 7 must have been closed.
    EXPECT_EQ(QFile::exists(QString("/proc/self/fd/%1").arg(first)), first == watcher.fileDescriptor());
    // The old folder is touched first, so a leftover watch on it would have its event queued
    // before the one waited for.
    touch(a.filePath("x"));
    touch(b.filePath("y"));
    ASSERT_TRUE(waitForStarts(timers, 1));
    timers.advance(220ms);
    EXPECT_EQ(callsA, 0);
    EXPECT_EQ(callsB, 1);
}

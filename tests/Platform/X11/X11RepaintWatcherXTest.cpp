#include "Platform/X11/X11RepaintWatcher.h"
#include "Platform/X11/XcbConnection.h"
#include "support/DrawingWindow.h"
#include "support/fakes/ManualTimerSource.h"
#include "support/fakes/ManualWaitClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using ms = std::chrono::milliseconds;

struct SettleCase {
    const char* name;
    bool watchesArea;
    std::set<int> insideDrawnAt;   // ms at which a window across the area's edge draws
    std::set<int> outsideDrawnAt;  // ms at which a window beside the area draws
    int settledAt;
};

const SettleCase settleCases[] = {
    {"nothing drawn", true, {}, {}, 20},
    {"drawn where our windows were", true, {10}, {}, 40},
    {"drawn twice, the second time in the next interval", true, {10, 30}, {}, 60},
    {"drawn only beside the area", true, {}, {0, 10, 30}, 20},
    {"drawing without end", true, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {}, 100},
    {"no area to watch", false, {10}, {}, 0},
};

const QRect area(600, 400, 200, 150);
const ms quiet(20), deadline(100);

// Windows across the area's edge and beside it, drawing at the times a case gives.
struct Desktop {
    DrawingWindow across;
    DrawingWindow beside;
    explicit Desktop(XcbConnection& x) : across(x, QRect(750, 500, 100, 100)), beside(x, QRect(820, 400, 100, 100)) {}
    void drawAt(const SettleCase& c, int t) {
        if (c.insideDrawnAt.contains(t)) across.draw();
        if (c.outsideDrawnAt.contains(t)) beside.draw();
    }
};

}  // namespace

// The screen counts as repainted once a whole quiet interval passed without drawing where our
// windows were; drawing elsewhere does not hold it up, and endless drawing only up to the deadline.
TEST(X11RepaintWatcherXTest, SettlesAfterAQuietIntervalWithoutDrawingInTheArea) {
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    Desktop desktop(*x);
    const ms step(10);
    for (const SettleCase& c : settleCases) {
        SCOPED_TRACE(c.name);
        ManualTimerSource timers;
        X11RepaintWatcher watcher(c.watchesArea ? QList<QRect>{area} : QList<QRect>{});
        std::optional<ms> settledAt;
        watcher.whenSettled(quiet, deadline, timers, [&] { settledAt = timers.now(); });
        for (int t = 0; t <= 200 && !settledAt; t += int(step.count())) {
            desktop.drawAt(c, t);
            timers.advance(step);
        }
        ASSERT_TRUE(settledAt);
        EXPECT_EQ(settledAt->count(), c.settledAt);
    }
}

// A grab in progress waits in place: the same answers, on a clock that moves only while it sleeps
// (what was drawn during a sleep is there when it wakes).
TEST(X11RepaintWatcherXTest, BlockingWaitSettlesAsTheEventLoopWaitDoes) {
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    Desktop desktop(*x);
    for (const SettleCase& c : settleCases) {
        SCOPED_TRACE(c.name);
        ManualWaitClock clock;
        ms drawnUpTo(0);
        clock.onSleep = [&](ms now) {
            for (; drawnUpTo < now; drawnUpTo += ms(10)) desktop.drawAt(c, int(drawnUpTo.count()));
        };
        X11RepaintWatcher(c.watchesArea ? QList<QRect>{area} : QList<QRect>{}).waitSettled(quiet, deadline, clock);
        EXPECT_EQ(clock.now().count(), c.settledAt);
    }
}

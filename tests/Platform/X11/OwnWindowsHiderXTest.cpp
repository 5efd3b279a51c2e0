#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/X11/XcbConnection.h"
#include "support/DrawingWindow.h"
#include "support/XTools.h"
#include "support/fakes/ManualWaitClock.h"
#include "support/HangFence.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using ms = std::chrono::milliseconds;
using XTools::waitUntil;

struct AnswerCase {
    const char* name;
    std::set<int> drawnAt;  // ms after the hide at which the window below draws over what we uncovered
    int returnedAt;
};

std::set<int> everyTenMsUpTo(int last) {
    std::set<int> times;
    for (int t = 0; t <= last; t += 10) times.insert(t);
    return times;
}

// Shows the pin, then hides it while `below` draws at the times given (ms after the hide) on a
// test clock; how long hiding waited, or -1 when the pin did not come and go.
int hidingWait(QWindow& pin, DrawingWindow& below, const std::set<int>& drawnAt) {
    pin.show();
    if (!QTest::qWaitForWindowExposed(&pin, hangFence(20000))) return -1;
    ManualWaitClock clock;
    int drawnUpTo = 0;
    clock.onSleep = [&](ms now) {
        for (; drawnUpTo < now.count(); drawnUpTo += 10) {
            if (drawnAt.contains(drawnUpTo)) below.draw();
        }
    };
    OwnWindowsHider hider(clock);
    hider.hideOwnWindows();
    const bool hidden = !pin.isVisible();
    hider.restoreOwnWindows();
    return hidden && pin.isVisible() ? int(clock.now().count()) : -1;
}

}  // namespace

// Our pins and toasts leave the screen for a grab; the grab waits until the program below has drawn
// what they uncovered, and a program that never stops drawing holds it up only to a bound.
TEST(OwnWindowsHiderXTest, WaitsForWhatWasBelowToRepaintWithinABound) {
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    DrawingWindow below(*x, QRect(650, 450, 100, 100));
    QWindow pin;
    pin.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    pin.setGeometry(600, 400, 200, 150);

    const AnswerCase cases[] = {
        {"nothing to draw again", {}, 20},
        {"drawn at once", {0}, 40},
        {"drawn late, twice", {10, 30}, 60},
        {"drawing without end", everyTenMsUpTo(1000), 150},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hidingWait(pin, below, c.drawnAt), c.returnedAt);
    }
}

// A program below may answer the server's expose later than one quiet interval: the grab waits
// until it has started drawing what our pin uncovered, never for one that stays covered by a
// window above the pin, and for one that never draws only up to the bound.
TEST(OwnWindowsHiderXTest, WaitsForAWindowBelowToStartDrawingWithinABound) {
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    DrawingWindow below(*x, QRect(650, 450, 100, 100), false);
    QWindow pin;
    pin.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    pin.setGeometry(600, 400, 200, 150);
    pin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pin, hangFence(20000)));  // stacked above `below` from now on

    const struct {
        const char* name;
        std::set<int> drawnAt;
        bool coveredAbovePin;
        int returnedAt;
    } cases[] = {
        {"starts drawing after two quiet intervals", {50}, false, 80},
        {"never draws", {}, false, 150},
        {"covered by a window above the pin", {}, true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DrawingWindow> cover;
        if (c.coveredAbovePin) cover.emplace(*x, QRect(640, 440, 120, 120));
        EXPECT_EQ(hidingWait(pin, below, c.drawnAt), c.returnedAt);
    }
}

// A minimised window shows nothing: it is neither hidden nor waited for, and stays minimised.
TEST(OwnWindowsHiderXTest, LeavesAMinimisedWindowAloneAndWaitsForNothing) {
    QWindow window;
    window.setTitle(QStringLiteral("Korvane"));
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(20000)));
    const QString id = QString::number(window.winId());
    const auto minimised = [&] { return window.windowStates().testFlag(Qt::WindowMinimized); };
    ASSERT_TRUE(waitUntil(
        [&] {
        if (!minimised()) XTools::xdotool({QStringLiteral("windowminimize"), id});
        return minimised();
        },
        20000));

    ManualWaitClock clock;
    OwnWindowsHider hider(clock);
    hider.hideOwnWindows();
    EXPECT_EQ(clock.now().count(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(minimised());
    hider.restoreOwnWindows();
    EXPECT_TRUE(minimised());
}

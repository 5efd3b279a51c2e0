#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/X11/XcbConnection.h"
#include "support/DrawingWindow.h"
#include "support/XTools.h"
#include "support/fakes/ManualWaitClock.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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
        pin.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pin, 20000));
        ManualWaitClock clock;
        int drawnUpTo = 0;
        clock.onSleep = [&](ms now) {
            for (; drawnUpTo < now.count(); drawnUpTo += 10) {
                if (c.drawnAt.contains(drawnUpTo)) below.draw();
            }
        };
        OwnWindowsHider hider(clock);
        hider.hideOwnWindows();
        EXPECT_EQ(clock.now().count(), c.returnedAt);
        EXPECT_FALSE(pin.isVisible());
        hider.restoreOwnWindows();
        EXPECT_TRUE(pin.isVisible());
    }
}

// A minimised window shows nothing: it is neither hidden nor waited for, and stays minimised.
TEST(OwnWindowsHiderXTest, LeavesAMinimisedWindowAloneAndWaitsForNothing) {
    QWindow window;
    window.setTitle(QStringLiteral("Korvane"));
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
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

#include "Platform/X11/X11RepaintWatcher.h"
#include "Platform/X11/XcbConnection.h"
#include "support/fakes/ManualTimerSource.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <set>

namespace {

using ms = std::chrono::milliseconds;

// A window of our own, outside the window manager's hands, that draws when told to.
struct Painter {
    XcbConnection& x;
    std::uint32_t window = 0;
    std::uint32_t gc = 0;

    Painter(XcbConnection& connection, QRect at) : x(connection) {
        xcb_connection_t* c = x.raw();
        window = xcb_generate_id(c);
        const std::uint32_t values[] = {0x202020, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), std::int16_t(at.x()), std::int16_t(at.y()),
                          std::uint16_t(at.width()), std::uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        gc = xcb_generate_id(c);
        const std::uint32_t foreground = 0x40c040;
        xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, &foreground);
        xcb_map_window(c, window);
        sync();
    }
    ~Painter() {
        xcb_free_gc(x.raw(), gc);
        xcb_destroy_window(x.raw(), window);
        x.flush();
    }
    // Draws and returns once the server has done it.
    void draw() {
        const xcb_rectangle_t all{0, 0, 4000, 4000};
        xcb_poly_fill_rectangle(x.raw(), window, gc, 1, &all);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(x.raw(), xcb_get_input_focus(x.raw()), nullptr)); }
};

struct SettleCase {
    const char* name;
    bool watchesArea;
    std::set<int> insideDrawnAt;   // ms at which a window across the area's edge draws
    std::set<int> outsideDrawnAt;  // ms at which a window beside the area draws
    int settledAt;
};

}  // namespace

// The screen counts as repainted once a whole quiet interval passed without drawing where our
// windows were; drawing elsewhere does not hold it up, and endless drawing only up to the deadline.
TEST(X11RepaintWatcherXTest, SettlesAfterAQuietIntervalWithoutDrawingInTheArea) {
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    const QRect area(600, 400, 200, 150);
    Painter across(*x, QRect(750, 500, 100, 100));
    Painter beside(*x, QRect(820, 400, 100, 100));
    const ms quiet(20), deadline(100), step(10);

    const SettleCase cases[] = {
        {"nothing drawn", true, {}, {}, 20},
        {"drawn where our windows were", true, {10}, {}, 40},
        {"drawn twice, the second time in the next interval", true, {10, 30}, {}, 60},
        {"drawn only beside the area", true, {}, {0, 10, 30}, 20},
        {"drawing without end", true, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {}, 100},
        {"no area to watch", false, {10}, {}, 0},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManualTimerSource timers;
        X11RepaintWatcher watcher(c.watchesArea ? QList<QRect>{area} : QList<QRect>{}, timers);
        std::optional<ms> settledAt;
        watcher.whenSettled(quiet, deadline, [&] { settledAt = timers.now(); });
        for (int t = 0; t <= 200 && !settledAt; t += int(step.count())) {
            if (c.insideDrawnAt.contains(t)) across.draw();
            if (c.outsideDrawnAt.contains(t)) beside.draw();
            timers.advance(step);
        }
        ASSERT_TRUE(settledAt);
        EXPECT_EQ(settledAt->count(), c.settledAt);
    }
}

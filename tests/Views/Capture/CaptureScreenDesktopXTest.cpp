#include "Platform/X11/XcbConnection.h"
#include "Views/Capture/CaptureScreenDesktop.h"
#include "support/XTools.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/ManualTimerSource.h"
#include "support/HangFence.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using XTools::waitUntil;

QRgb pixelAt(XcbConnection& x, QPoint at) {
    xcb_connection_t* c = x.raw();
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), std::int16_t(at.x()),
                                          std::int16_t(at.y()), 1, 1, ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_image_data(image.get()), 4);
    return value & 0xffffff;
}

// Another program's window that covers the screen and paints only when the test says so; without a
// background of its own, what lay over it stays on the screen until then.
struct SlowPainter {
    XcbConnection& x;
    std::uint32_t window = 0;
    std::uint32_t gc = 0;

    explicit SlowPainter(XcbConnection& connection) : x(connection) {
        xcb_connection_t* c = x.raw();
        window = xcb_generate_id(c);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 4000, 4000, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window, 0, nullptr);
        // Below every window the window manager stacks.
        const std::uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_map_window(c, window);
    }
    ~SlowPainter() {
        xcb_free_gc(x.raw(), gc);
        xcb_destroy_window(x.raw(), window);
        x.flush();
    }
    void paint(QRgb colour) {
        xcb_change_gc(x.raw(), gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all{0, 0, 4000, 4000};
        xcb_poly_fill_rectangle(x.raw(), window, gc, 1, &all);
        std::free(xcb_get_input_focus_reply(x.raw(), xcb_get_input_focus(x.raw()), nullptr));
    }
};

struct Fixture {
    const std::unique_ptr<XcbConnection> x = XcbConnection::open();
    FakeClipboard clipboard;
    ManualTimerSource timers;
    CaptureScreenDesktop desktop{clipboard, timers};
    QWidget main;

    Fixture() {
        main.setWindowTitle(QStringLiteral("Korvane"));
        main.setAutoFillBackground(true);
        QPalette palette = main.palette();
        palette.setColor(QPalette::Window, QColor(0xc0, 0x20, 0x20));
        main.setPalette(palette);
        main.resize(320, 240);
    }
    QPoint mainCentre() const { return main.mapToGlobal(main.rect().center()); }
};

}  // namespace

// With no compositor, the window below repaints what our main window uncovered in its own time,
// here later than a quiet interval: the screen is read only once that drawing is done, not at the
// unmap nor when nothing was drawn for a while.
TEST(CaptureScreenDesktopXTest, ReadsTheScreenOnlyOnceWhatWasBelowHasRepainted) {
    Fixture f;
    ASSERT_TRUE(f.x);
    SlowPainter below(*f.x);
    below.paint(0x2040c0);
    f.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.main, hangFence(20000)));
    ASSERT_TRUE(waitUntil([&] { return pixelAt(*f.x, f.mainCentre()) == 0xc02020; }, 20000));
    const QPoint centre = f.mainCentre();
    const int timersBefore = f.timers.pendingCount();

    ASSERT_TRUE(f.desktop.hideTitledWindows());
    std::optional<QRgb> readAtGone;
    f.desktop.whenTitledWindowsGone([&] { readAtGone = pixelAt(*f.x, centre); });
    // Gone from the screen: now the wait for the repaint runs on the test's clock.
    ASSERT_TRUE(waitUntil([&] { return readAtGone || f.timers.pendingCount() > timersBefore; }, 20000));
    EXPECT_FALSE(readAtGone) << "read before the window below repainted: " << std::hex << *readAtGone;
    for (int i = 0; i < 5 && !readAtGone; ++i) f.timers.advance(std::chrono::milliseconds(10));
    EXPECT_FALSE(readAtGone) << "read before the window below started to repaint: " << std::hex << *readAtGone;

    below.paint(0x30b030);
    ASSERT_TRUE(waitUntil([&] {
        f.timers.advance(std::chrono::milliseconds(10));
        return readAtGone.has_value();
    }));
    EXPECT_EQ(*readAtGone, 0x30b030u);
}

// A minimised main window shows nothing: it is neither hidden nor waited for, and stays minimised.
TEST(CaptureScreenDesktopXTest, LeavesAMinimisedMainWindowAloneAndWaitsForNothing) {
    Fixture f;
    f.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.main, hangFence(20000)));
    const QString id = QString::number(f.main.winId());
    ASSERT_TRUE(waitUntil(
        [&] {
        if (!f.main.isMinimized()) XTools::xdotool({QStringLiteral("windowminimize"), id});
        return f.main.isMinimized();
        },
        20000));

    EXPECT_FALSE(f.desktop.hideTitledWindows());
    bool gone = false;
    f.desktop.whenTitledWindowsGone([&] { gone = true; });
    EXPECT_TRUE(gone);
    EXPECT_EQ(f.timers.pendingCount(), 0);
    EXPECT_TRUE(f.main.isVisible());
    EXPECT_TRUE(f.main.isMinimized());
}

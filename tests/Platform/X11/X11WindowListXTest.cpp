#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A plain top-level window made directly through X, with a title and a solid background.
std::uint32_t mapWindow(XcbConnection& x, QRect geometry, const char* title, std::uint32_t pixel,
                        bool overrideRedirect = false) {
    xcb_connection_t* c = x.raw();
    const std::uint32_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {pixel, overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), static_cast<int16_t>(geometry.x()),
                      static_cast<int16_t>(geometry.y()), static_cast<uint16_t>(geometry.width()),
                      static_cast<uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(std::strlen(title)), title);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

}  // namespace

TEST(X11WindowListXTest, WithoutWindowManagerMappedTopLevelWindowsAreListedFrontToBack) {
    // A second server without a window manager: no _NET_CLIENT_LIST_STACKING there.
    XvfbSession bare(XvfbSession::Options{.withWindowManager = false, .screenSize = QStringLiteral("800x600x24")});
    ASSERT_TRUE(bare.isRunning());
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    const std::uint32_t lower = mapWindow(*x, QRect(10, 10, 300, 200), "lower", 0xff0000);
    const std::uint32_t upper = mapWindow(*x, QRect(100, 100, 300, 200), "upper", 0x0000ff);
    mapWindow(*x, QRect(0, 0, 50, 50), "menu", 0x00ff00, true);  // override-redirect: a popup, not a window
    const std::uint32_t hidden = mapWindow(*x, QRect(0, 0, 80, 80), "hidden", 0xffffff);
    xcb_unmap_window(x->raw(), hidden);
    // A round trip: the server has carried out the maps and the unmap before the list is read.
    std::free(xcb_get_input_focus_reply(x->raw(), xcb_get_input_focus(x->raw()), nullptr));

    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const QList<ScreenSource::Window> windows = source->windows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].windowID, upper);
    EXPECT_EQ(windows[0].title, QStringLiteral("upper"));
    EXPECT_EQ(windows[0].pixelFrame, QRect(100, 100, 300, 200));
    EXPECT_EQ(windows[1].windowID, lower);

    // No compositor: the window's pixels come from the screen, where it is on top.
    EXPECT_FALSE(source->windowPixels(upper, false).has_value());
    const auto pixels = source->grab(windows[0].pixelFrame, false);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixelColor(5, 5), QColor(0, 0, 255));
}

#include "Platform/X11/X11UnmapWatcher.h"
#include "Platform/X11/XcbConnection.h"
#include "support/XTools.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::uint32_t parentOf(XcbConnection& x, std::uint32_t window) {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.raw(), xcb_query_tree(x.raw(), window), nullptr),
                                             &std::free);
    return tree ? tree->parent : 0;
}

bool isMapped(XcbConnection& x, std::uint32_t window) {
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x.raw(), xcb_get_window_attributes(x.raw(), window), nullptr), &std::free);
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

// A titled window the window manager frames, as our main window is.
std::uint32_t framedWindow(XcbConnection& x, const char* title) {
    xcb_connection_t* c = x.raw();
    const std::uint32_t window = xcb_generate_id(c);
    const std::uint32_t pixel = 0x336699;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), 50, 50, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &pixel);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(std::strlen(title)), title);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

}  // namespace

// The frame goes when the window manager has taken it off the screen, not when we asked; a window
// that stays never counts as gone, however long one waits.
TEST(X11UnmapWatcherXTest, TellsWhenTheWindowManagersFrameIsOffTheScreen) {
    const auto x = XcbConnection::open();
    ASSERT_TRUE(x);
    const std::uint32_t leaving = framedWindow(*x, "leaving");
    const std::uint32_t staying = framedWindow(*x, "staying");
    std::uint32_t frame = 0;
    ASSERT_TRUE(XTools::waitUntil([&] {
        frame = parentOf(*x, leaving);
        return frame != 0 && frame != x->root() && isMapped(*x, frame) && parentOf(*x, staying) != x->root();
    }));

    X11UnmapWatcher watcher({leaving});
    EXPECT_FALSE(watcher.poll());
    xcb_unmap_window(x->raw(), leaving);
    x->flush();
    EXPECT_TRUE(watcher.wait(std::chrono::seconds(20)));
    EXPECT_FALSE(isMapped(*x, frame));

    X11UnmapWatcher unchanged({staying});
    // A round trip: the server has carried out every request before it and sent every notice they caused.
    free(xcb_get_input_focus_reply(x->raw(), xcb_get_input_focus(x->raw()), nullptr));
    EXPECT_FALSE(unchanged.wait(std::chrono::milliseconds(0)));
    // Nothing mapped to watch: gone at once.
    X11UnmapWatcher none({leaving});
    EXPECT_TRUE(none.poll());
}

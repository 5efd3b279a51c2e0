#pragma once

#include "Platform/X11/XcbConnection.h"

#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

// Another program's window, outside the window manager's hands, that draws only when told to.
struct DrawingWindow {
    XcbConnection& x;
    std::uint32_t window = 0;
    std::uint32_t gc = 0;

    // `background`: the server fills what is uncovered with a dark grey at once; without one (as
    // toolkits make their windows) what was there stays until the program draws.
    DrawingWindow(XcbConnection& connection, QRect at, bool background = true) : x(connection) {
        xcb_connection_t* c = x.raw();
        window = xcb_generate_id(c);
        const std::uint32_t values[] = {background ? 0x202020u : std::uint32_t(XCB_BACK_PIXMAP_NONE), 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), std::int16_t(at.x()), std::int16_t(at.y()),
                          std::uint16_t(at.width()), std::uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT,
                          (background ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP) | XCB_CW_OVERRIDE_REDIRECT, values);
        gc = xcb_generate_id(c);
        const std::uint32_t foreground = 0x40c040;
        xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, &foreground);
        xcb_map_window(c, window);
        sync();
    }
    ~DrawingWindow() {
        xcb_free_gc(x.raw(), gc);
        xcb_destroy_window(x.raw(), window);
        x.flush();
    }
    DrawingWindow(const DrawingWindow&) = delete;
    DrawingWindow& operator=(const DrawingWindow&) = delete;

    // Draws and returns once the server has done it.
    void draw() {
        const xcb_rectangle_t all{0, 0, 4000, 4000};
        xcb_poly_fill_rectangle(x.raw(), window, gc, 1, &all);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(x.raw(), xcb_get_input_focus(x.raw()), nullptr)); }
};

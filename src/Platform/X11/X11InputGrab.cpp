/*
 * Takes pointer and keyboard for one window as a pair: each grab waits for the server's answer,
 * and a refusal of either gives both back before the caller hears of it.
 */
#include "Platform/X11/X11InputGrab.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t* qtConnection() {
    // Null without an application object or when Qt runs on another platform than X11; grab() then
    // fails and release() does nothing.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

namespace X11InputGrab {

bool grab(std::uintptr_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c) return false;
    const auto id = static_cast<xcb_window_t>(window);
    constexpr std::uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                            XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_grab_pointer_reply_t* pointer =
        xcb_grab_pointer_reply(c,
                               xcb_grab_pointer(c, 1, id, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr);
    // No reply at all (an error, a broken connection) counts as a refusal.
    const bool pointerGrabbed = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 1, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool keyboardGrabbed = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(keyboard);
    if (pointerGrabbed && keyboardGrabbed) return true;
    // Both are given back without checking which succeeded: the server ignores an ungrab of
    // something this client does not hold.
    release();
    return false;
}

void release() {
    xcb_connection_t* c = qtConnection();
    if (!c) return;
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    // Ungrabs have no reply to wait for, so unflushed they could linger in the output buffer.
    xcb_flush(c);
}

}  // namespace X11InputGrab

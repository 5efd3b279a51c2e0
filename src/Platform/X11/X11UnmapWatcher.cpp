/*
 * Keeps a shrinking list of frames that are still mapped, fed by notices on an X connection
 * separate from Qt's. The constructor finds the frames, subscribes to their notices and records
 * their rectangles; poll() strikes frames off as notices arrive, and wait() alternates poll() with
 * sleeps on the socket. The recorded rectangles and frames stay as they were when the list
 * shrinks. Without a working connection poll() reports true, so nobody waits for notices that
 * cannot come.
 */
#include "Platform/X11/X11UnmapWatcher.h"

#include "Platform/X11/XcbConnection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The window's ancestor that is a child of the root: the window manager's frame, or the window.
std::uint32_t topFrame(xcb_connection_t* c, std::uint32_t window) {
    // Each level costs a round trip to the server, and the climb ends after 16 of them with the
    // ancestor reached so far. A window that no longer exists gives 0, which the constructor
    // skips.
    for (int depth = 0; depth < 16; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return 0;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return window;
}

// Our own hide requests wait in Qt's connection until its event loop runs: send them now.
void flushApplication() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) xcb_flush(connection);
}

}  // namespace

X11UnmapWatcher::X11UnmapWatcher(const QList<std::uintptr_t>& windows) : connection_(XcbConnection::open()) {
    if (!connection_) return;
    xcb_connection_t* c = connection_->raw();
    for (const std::uintptr_t window : windows) {
        const std::uint32_t frame = topFrame(c, std::uint32_t(window));
        // Windows that share a frame are watched once.
        if (frame == 0 || std::ranges::find(mapped_, frame) != mapped_.end()) continue;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
        // Asked after selecting the notices: an unmap from now on is either seen here or sent.
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, frame), nullptr));
        // A frame that is already unmapped sends no unmap notice, and listing it would keep poll()
        // from finishing.
        if (!attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED) continue;
        mapped_.push_back(frame);
        // A top frame's position is relative to the root.
        if (const Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr));
            geometry) {
            // The reported size leaves out the border while the position is that of its outer
            // corner: a width of 100 with a border of 2 covers 104 pixels.
            const int border = geometry->border_width;
            area_.append(QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border));
            frames_.append(frame);
        }
    }
}

X11UnmapWatcher::~X11UnmapWatcher() = default;

bool X11UnmapWatcher::poll() {
    if (!connection_ || connection_->hasError()) return true;
    flushApplication();
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_->raw())}) {
        const auto type = event->response_type & 0x7f;
        std::uint32_t window = 0;
        if (type == XCB_UNMAP_NOTIFY)
            window = reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window;
        else if (type == XCB_DESTROY_NOTIFY)
            window = reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window;
        else if (type == XCB_REPARENT_NOTIFY)
            window = reinterpret_cast<xcb_reparent_notify_event_t*>(event.get())->window;
        // Being destroyed or given another parent counts as leaving, like an unmap. A frame struck
        // off is not added again if it is mapped later.
        if (window != 0) std::erase(mapped_, window);
    }
    return mapped_.empty() || connection_->hasError();
}

bool X11UnmapWatcher::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!poll()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // poll() ran first, so even a limit of 0 reads the notices already there. Fractions of a
        // millisecond are cut off and end the wait.
        if (left.count() <= 0) return false;
        pollfd descriptor{socket(), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::max<std::int64_t>(1, left.count())));
    }
    return true;
}

int X11UnmapWatcher::socket() const { return connection_ ? xcb_get_file_descriptor(connection_->raw()) : -1; }

#include "Platform/X11/X11RepaintWatcher.h"

#include "Platform/Desktop/TimerSource.h"
#include "Platform/Desktop/WaitClock.h"
#include "Platform/X11/XcbConnection.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// One child of the root window, as the server stacks it.
struct Child {
    std::uint32_t window = 0;
    bool shows = false;  // viewable and drawn into (not input only)
    QRect frame;
};

// The root's children, bottom to top; every question sent before the first answer is read.
std::vector<Child> rootChildren(xcb_connection_t* c, std::uint32_t root) {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return {};
    const std::span windows(xcb_query_tree_children(tree.get()),
                            std::size_t(xcb_query_tree_children_length(tree.get())));
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    for (const xcb_window_t window : windows) {
        cookies.emplace_back(xcb_get_window_attributes(c, window), xcb_get_geometry(c, window));
    }
    std::vector<Child> children;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[i].first, nullptr));
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, cookies[i].second, nullptr));
        Child child{.window = windows[i]};
        if (attributes && geometry) {
            child.shows =
                attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            const int border = geometry->border_width;
            child.frame = QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        }
        children.push_back(child);
    }
    return children;
}

// What other windows will show of `area` once `frames` are unmapped, each window's part on its own.
// Windows stacked above a frame showed their part already; the root's part the server paints itself.
QList<QRegion> uncoveredWindows(xcb_connection_t* c, std::uint32_t root, const QList<QRect>& area,
                                const QList<std::uint32_t>& frames) {
    if (frames.isEmpty()) return {};
    const std::vector<Child> children = rootChildren(c, root);
    QList<QRegion> uncovered;
    for (qsizetype i = 0; i < std::min(area.size(), frames.size()); ++i) {
        const auto frame = std::ranges::find(children, frames[i], &Child::window);
        if (frame == children.end()) continue;
        QRegion left(area[i]);
        for (auto above = frame + 1; above != children.end(); ++above) {
            if (above->shows && !frames.contains(above->window)) left -= above->frame;
        }
        for (auto below = std::make_reverse_iterator(frame); below != children.rend() && !left.isEmpty(); ++below) {
            if (!below->shows || frames.contains(below->window)) continue;
            if (const QRegion part = left & below->frame; !part.isEmpty()) {
                uncovered.append(part);
                left -= part;
            }
        }
    }
    return uncovered;
}

}  // namespace

X11RepaintWatcher::X11RepaintWatcher(QList<QRect> area, const QList<std::uint32_t>& frames)
    : connection_(XcbConnection::open()), area_(std::move(area)) {
    if (!connection_) return;
    xcb_connection_t* c = connection_->raw();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
    const Reply<xcb_damage_query_version_reply_t> version(
        extension && extension->present ? xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr)
                                        : nullptr);
    if (!version) {
        connection_.reset();
        return;
    }
    notifyEvent_ = std::uint8_t(extension->first_event + XCB_DAMAGE_NOTIFY);
    damage_ = xcb_generate_id(c);
    // Every drawing on the screen lands in the root window's damage; raw rectangles need no
    // acknowledging and are reported each time, not only the first.
    xcb_damage_create(c, damage_, connection_->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Drawing seen before our frames have gone (ours, the window manager's) starts nothing below:
    // their unmaps come in order with the damage reports.
    for (const std::uint32_t frame : frames) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
        leaving_.push_back(frame);
    }
    // The server reports the whole screen as damaged at first: only what is drawn from now counts.
    takeDamage();
    awaited_ = uncoveredWindows(c, connection_->root(), area_, frames);
}

X11RepaintWatcher::~X11RepaintWatcher() { stopWatching(); }

void X11RepaintWatcher::stopWatching() {
    if (!connection_) return;
    xcb_damage_destroy(connection_->raw(), damage_);
    connection_->flush();
    connection_.reset();
}

void X11RepaintWatcher::whenSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline,
                                    TimerSource& timers, std::function<void()> settled) {
    settled_ = std::move(settled);
    if (!connection_ || area_.isEmpty()) {
        finish();
        return;
    }
    takeDamage();  // what the server itself drew as the windows went (backgrounds)
    quietTimer_ = timers.makeTimer(false, [this, quiet] {
        if (stillDrawing())
            quietTimer_->start(quiet);
        else
            finish();
    });
    deadlineTimer_ = timers.makeTimer(false, [this] { finish(); });
    deadlineTimer_->start(deadline);
    quietTimer_->start(quiet);
}

void X11RepaintWatcher::waitSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline,
                                    WaitClock& clock) {
    const std::chrono::milliseconds end = clock.now() + deadline;
    if (connection_ && !area_.isEmpty()) {
        takeDamage();  // what the server itself drew as the windows went (backgrounds)
        // Checked at each whole quiet interval, as the timers of whenSettled do.
        for (std::chrono::milliseconds left = deadline; left > left.zero(); left = end - clock.now()) {
            clock.sleepFor(std::min(quiet, left));
            if (end - clock.now() > left.zero() && !stillDrawing()) break;
        }
    }
    stopWatching();
}

bool X11RepaintWatcher::takeDamage() {
    xcb_connection_t* c = connection_->raw();
    // A round trip first: whatever the server drew before now has been reported by its reply.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    bool damaged = false;
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
        const auto type = event->response_type & 0x7f;
        if (type == XCB_UNMAP_NOTIFY)
            std::erase(leaving_, reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window);
        else if (type == XCB_DESTROY_NOTIFY)
            std::erase(leaving_, reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window);
        if (type != notifyEvent_) continue;
        const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
        const QRect drawn(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
        for (const QRect& part : std::as_const(area_)) damaged = damaged || part.intersects(drawn);
        if (leaving_.empty()) awaited_.removeIf([&](const QRegion& part) { return part.intersects(drawn); });
    }
    return damaged && !connection_->hasError();
}

bool X11RepaintWatcher::stillDrawing() {
    const bool damaged = takeDamage();
    return (damaged || !awaited_.isEmpty()) && !connection_->hasError();
}

void X11RepaintWatcher::finish() {
    if (quietTimer_) quietTimer_->stop();
    if (deadlineTimer_) deadlineTimer_->stop();
    // Nothing is read any more: reports left coming would only pile up.
    stopWatching();
    if (const std::function<void()> settled = std::exchange(settled_, {})) settled();
}

#include "Platform/X11/X11RepaintWatcher.h"

#include "Platform/Desktop/TimerSource.h"
#include "Platform/Desktop/WaitClock.h"
#include "Platform/X11/XcbConnection.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

X11RepaintWatcher::X11RepaintWatcher(QList<QRect> area) : connection_(XcbConnection::open()), area_(std::move(area)) {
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
    // The server reports the whole screen as damaged at first: only what is drawn from now counts.
    takeDamage();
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
    quietTimer_ = timers.makeTimer(false, [this, quiet] {
        if (takeDamage())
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
        // Checked at each whole quiet interval, as the timers of whenSettled do.
        for (std::chrono::milliseconds left = deadline; left > left.zero(); left = end - clock.now()) {
            clock.sleepFor(std::min(quiet, left));
            if (end - clock.now() > left.zero() && !takeDamage()) break;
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
        if ((event->response_type & 0x7f) != notifyEvent_) continue;
        const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
        const QRect drawn(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
        for (const QRect& part : std::as_const(area_)) damaged = damaged || part.intersects(drawn);
    }
    return damaged && !connection_->hasError();
}

void X11RepaintWatcher::finish() {
    if (quietTimer_) quietTimer_->stop();
    if (deadlineTimer_) deadlineTimer_->stop();
    // Nothing is read any more: reports left coming would only pile up.
    stopWatching();
    if (const std::function<void()> settled = std::exchange(settled_, {})) settled();
}

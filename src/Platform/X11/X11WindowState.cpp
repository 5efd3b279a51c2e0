#include "Platform/X11/X11WindowState.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void sendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type, std::uint32_t first,
                std::uint32_t second, std::uint32_t fourth = 1) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    message.data.data32[3] = fourth;  // for _NET_WM_STATE: the source, 1 = an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A window about to be mapped is not yet the window manager's: the hints go into its own
// properties, which the window manager reads when it takes the window on. Qt keeps the state atoms
// it finds there when it adds its own.
void writeAllDesktopsHints(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(c, "_NET_WM_STATE_STICKY");
    constexpr std::uint32_t everyDesktop = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool present = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const auto* end = atoms + xcb_get_property_value_length(reply) / 4;
        present = std::find(atoms, end, sticky) != end;
    }
    std::free(reply);
    if (!present) xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &sticky);
    xcb_flush(c);
}

class AllDesktopsKeeper : public QObject {
public:
    explicit AllDesktopsKeeper(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent before the window is mapped.
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWindow*>(watched);
            if (xcb_connection_t* c = connection())
                writeAllDesktopsHints(c, static_cast<xcb_window_t>(window->winId()));
            // Shown again soon after a hide, the window manager may still be withdrawing it and then
            // drops the hints just written; asked once the map is sent, it keeps the window on every
            // desktop whenever it gets to it.
            const QPointer<QWindow> shown(window);
            QMetaObject::invokeMethod(
                this,
                [shown] {
                if (shown && shown->isVisible()) X11WindowState::joinAllDesktops(shown->winId());
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

namespace X11WindowState {

void keepOnAllDesktops(QWindow* window) {
    static const char* const kept = "korvaneKeptOnAllDesktops";
    if (!window || window->property(kept).toBool()) return;
    window->setProperty(kept, true);
    new AllDesktopsKeeper(window);
    if (window->isVisible()) joinAllDesktops(window->winId());
}

void joinAllDesktops(std::uintptr_t window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto id = static_cast<xcb_window_t>(window);
    constexpr std::uint32_t add = 1;
    sendToRoot(c, root, id, atom(c, "_NET_WM_STATE"), add, atom(c, "_NET_WM_STATE_STICKY"));
    sendToRoot(c, root, id, atom(c, "_NET_WM_DESKTOP"), 0xFFFFFFFF, 0);
    xcb_flush(c);
}

void activate(std::uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Source 2 (a pager): the user asked for it, so focus-stealing prevention lets it through.
    sendToRoot(c, root, window, atom(c, "_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME, 0);
    xcb_flush(c);
}

std::optional<std::uint32_t> foreignActiveWindow() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto first = [c](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) -> std::optional<std::uint32_t> {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
        std::optional<std::uint32_t> value;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    };
    const auto active = first(root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active || *active == XCB_WINDOW_NONE) return std::nullopt;
    if (const auto pid = first(*active, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
        pid && qint64(*pid) == QCoreApplication::applicationPid())
        return std::nullopt;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == *active) return std::nullopt;
    }
    return active;
}

}  // namespace X11WindowState

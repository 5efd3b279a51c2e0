/*
 * Asks the X server whether a window owns the screen's compositing manager selection, such as
 * _NET_WM_CM_S0 for screen 0, and takes ownership as proof that one runs.
 */
#include "Platform/X11/CompositingManager.h"

#include <QGuiApplication>
#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>

namespace CompositingManager {

bool isRunning(xcb_connection_t* connection, int screen) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks for an existing atom only: a name nobody has interned comes back as XCB_ATOM_NONE
    // rather than being created.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

bool isRunning() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return true;
    // A missing X11 interface or connection counts as no compositor.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Qt opens the default screen of the display.
    return connection && isRunning(connection, 0);
}

}  // namespace CompositingManager

/*
 * Turns the X server's window tree into ScreenSource::Window records, topmost first. windows()
 * picks the source of ids once, the root's stacking property or the root's children, and hands
 * that choice as `managed` to describe(), which filters each id and gathers its data through
 * blocking round trips on the caller's connection. A window can vanish between two of these
 * requests, so a failed reply drops that window or leaves a field empty and the listing goes on.
 * topLevelAncestor() stands apart and climbs the tree from a given window.
 */
#include "Platform/X11/X11WindowList.h"

#include "Platform/X11/XcbConnection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace X11WindowList {
namespace {

// Viewable means mapped with every ancestor mapped too, so a window inside an unmapped frame
// fails. Input-only windows have no pixels and fail as well. `requireManaged` also rejects
// override-redirect windows, such as menus and tooltips, which window managers leave alone.
bool isViewable(xcb_connection_t* c, xcb_window_t window, bool requireManaged) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes) return false;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                          attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                          (!requireManaged || !attributes->override_redirect);
    std::free(attributes);
    return viewable;
}

// The window's rectangle in root coordinates, without decorations.
std::optional<QRect> rootGeometry(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) return std::nullopt;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    // The geometry reply gives a position relative to the parent, which may be a window manager's
    // frame, so the window's own (0, 0) is translated to the root instead.
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!origin) return std::nullopt;
    const QRect rect(QPoint(origin->dst_x, origin->dst_y), size);
    std::free(origin);
    return rect;
}

bool hasAny(const QList<std::uint32_t>& atoms, std::initializer_list<std::uint32_t> wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](std::uint32_t atom) { return atoms.contains(atom); });
}

// WM_NAME is asked for with any type, and only when _NET_WM_NAME is unset or empty. With neither,
// the title stays empty and the window is still listed.
QString title(XcbConnection& connection, xcb_window_t window) {
    QString name = connection.text(window, "_NET_WM_NAME");
    if (name.isEmpty()) {
        if (const auto legacy = connection.property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY)) {
            name = QString::fromUtf8(*legacy);
        }
    }
    return name;
}

// WM_CLASS holds "instance\0Class\0"; the class names the application.
QString applicationName(XcbConnection& connection, xcb_window_t window) {
    const auto bytes = connection.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!bytes) return {};
    const QList<QByteArray> parts = bytes->split('\0');
    // Splitting "xterm\0XTerm\0" gives "xterm", "XTerm" and an empty part after the last NUL, so
    // index 1 is the class. The instance stands in when the class is missing or empty.
    if (parts.size() >= 2 && !parts[1].isEmpty()) return QString::fromUtf8(parts[1]);
    return parts.isEmpty() ? QString() : QString::fromUtf8(parts[0]);
}

std::optional<ScreenSource::Window> describe(XcbConnection& connection, xcb_window_t window, bool managed) {
    xcb_connection_t* c = connection.raw();
    // The flag is inverted: ids from the window manager's list are managed already, while raw
    // children of the root must prove it by not being override-redirect.
    if (!isViewable(c, window, !managed)) return std::nullopt;
    if (managed) {
        const QList<std::uint32_t> types = connection.cardinals(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        if (hasAny(types, {connection.atom("_NET_WM_WINDOW_TYPE_DOCK"), connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP"),
                           connection.atom("_NET_WM_WINDOW_TYPE_NOTIFICATION")})) {
            return std::nullopt;
        }
        const QList<std::uint32_t> states = connection.cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
        if (states.contains(connection.atom("_NET_WM_STATE_HIDDEN"))) return std::nullopt;
    }
    const auto inner = rootGeometry(c, window, connection.root());
    if (!inner) return std::nullopt;
    QRect frame = *inner;
    const QList<std::uint32_t> extents = connection.cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (extents.size() == 4) {
        // The property's order is left, right, top, bottom, but adjust() takes left, top, right,
        // bottom, hence index 2 before 1. With extents 4, 4, 30, 4, an inner 800x600 at (100, 130)
        // becomes 808x634 at (96, 100).
        frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }
    ScreenSource::Window info;
    info.windowID = window;
    info.appName = applicationName(connection, window);
    info.title = title(connection, window);
    info.pixelFrame = frame;
    if (const QList<std::uint32_t> pid = connection.cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        !pid.isEmpty()) {
        info.pid = pid.first();
    }
    return info;
}

QList<std::uint32_t> treeChildren(xcb_connection_t* c, xcb_window_t window) {
    QList<std::uint32_t> children;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return children;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    // The child ids lie inside the reply's own memory, so they are copied before it is freed.
    children = QList<std::uint32_t>(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return children;
}

}  // namespace

QList<ScreenSource::Window> windows(XcbConnection& connection) {
    // Both lists run bottom to top.
    const auto stacking =
        connection.property(connection.root(), connection.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // A property that is set but empty still counts as managed: the result is then an empty list,
    // not a walk through the root's children.
    const bool managed = stacking.has_value();
    const QList<std::uint32_t> bottomToTop =
        managed ? XcbConnection::words(*stacking) : treeChildren(connection.raw(), connection.root());
    QList<ScreenSource::Window> result;
    for (auto it = bottomToTop.crbegin(); it != bottomToTop.crend(); ++it) {
        if (auto info = describe(connection, *it, managed)) result.append(std::move(*info));
    }
    return result;
}

std::uint32_t topLevelAncestor(XcbConnection& connection, std::uint32_t window) {
    xcb_connection_t* c = connection.raw();
    std::uint32_t current = window;
    // For a client inside a frame, the first pass moves up to the frame and the second finds the
    // root as its parent and returns the frame. The cap keeps the climb finite, at one round trip
    // per level.
    for (int depth = 0; depth < 64; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!tree) return current;
        const std::uint32_t parent = tree->parent;
        const std::uint32_t root = tree->root;
        std::free(tree);
        // The root itself has no parent, so passing the root returns it unchanged.
        if (parent == root || parent == XCB_WINDOW_NONE) return current;
        current = parent;
    }
    return current;
}

}  // namespace X11WindowList

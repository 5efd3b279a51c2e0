/*
 * Walks the X window tree down from the root, depth first, and stops at the first window of the
 * class that is on show and wide enough.
 */
#include "support/ViewableWindow.h"

#include "Platform/X11/XcbConnection.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

bool viewableBelow(XcbConnection& x, xcb_window_t parent, const QByteArray& windowClass, int minWidth, int depth) {
    xcb_connection_t* c = x.raw();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree) return false;
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        // WM_CLASS holds instance and class name in one string, so part of either matches. A match
        // that fails the checks below is not searched for children.
        if (x.property(children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).value_or(QByteArray()).contains(windowClass)) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
            // A window destroyed since the tree query gives null replies and counts as no match.
            // Viewable means its ancestors are mapped too.
            found = attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                    geometry->width >= minWidth;
            std::free(attributes);
            std::free(geometry);
        } else if (depth > 0) {
            found = viewableBelow(x, children[i], windowClass, minWidth, depth - 1);
        }
    }
    std::free(tree);
    return found;
}

}  // namespace

bool viewableWindowOfClass(XcbConnection& x, const QByteArray& windowClass, int minWidth) {
    // Depth 1 reaches the root's children and grandchildren, so a window inside a window manager's
    // frame is found.
    return viewableBelow(x, x.root(), windowClass, minWidth, 1);
}

#pragma once

#include "Platform/X11/ScreenSource.h"

class XcbConnection;

// Top-level windows front to back: from the window manager's _NET_CLIENT_LIST_STACKING when one
// runs, else from the tree of mapped top-level windows.
namespace X11WindowList {

QList<ScreenSource::Window> windows(XcbConnection& connection);

// The child of the root window that holds the window (its window-manager frame, or itself).
std::uint32_t topLevelAncestor(XcbConnection& connection, std::uint32_t window);

}  // namespace X11WindowList

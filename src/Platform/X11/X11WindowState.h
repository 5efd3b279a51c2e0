#pragma once

#include <cstdint>
#include <optional>

class QWindow;

// Window-manager hints that Qt does not offer for our floating panels.
namespace X11WindowState {

// Shown on every desktop (_NET_WM_STATE_STICKY, _NET_WM_DESKTOP all); call once the window is mapped.
void joinAllDesktops(std::uintptr_t window);

// Keeps `window` on every desktop from now on, across hides and shows: the window manager forgets
// the hints whenever a window is unmapped (as our own windows are for the moment of a capture).
void keepOnAllDesktops(QWindow* window);

// Asks the window manager to activate another program's window (_NET_ACTIVE_WINDOW).
void activate(std::uint32_t window);

// The window the window manager names active (_NET_ACTIVE_WINDOW) when another process shows it;
// none without one, or when it is ours (its _NET_WM_PID, or one of Qt's windows here).
std::optional<std::uint32_t> foreignActiveWindow();

}  // namespace X11WindowState

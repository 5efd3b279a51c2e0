#pragma once

#include <cstdint>

// Window-manager hints that Qt does not offer for our floating panels.
namespace X11WindowState {

// Shown on every desktop (_NET_WM_STATE_STICKY, _NET_WM_DESKTOP all); call once the window is mapped.
void joinAllDesktops(std::uintptr_t window);

// Asks the window manager to activate another program's window (_NET_ACTIVE_WINDOW).
void activate(std::uint32_t window);

}  // namespace X11WindowState

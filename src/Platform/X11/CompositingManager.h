#pragma once

// Whether a compositing manager runs on the X screen. Without one, translucent window margins
// (a tooltip's soft shadow) show as solid black, so such windows clip themselves to their shape.
struct xcb_connection_t;

namespace CompositingManager {

// On the given connection and screen number.
bool isRunning(xcb_connection_t* connection, int screen);
// On the display Qt is connected to; true on platforms other than X11.
bool isRunning();

}  // namespace CompositingManager

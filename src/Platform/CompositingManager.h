#pragma once

// Whether a compositing manager runs on the X screen. Without one, translucent window margins
// (a tooltip's soft shadow) show as solid black, so such windows clip themselves to their shape.
namespace CompositingManager {

bool isRunning();

}  // namespace CompositingManager

#pragma once

#include <functional>

// One display's overlay window as the controller handles it; made by the host, not yet shown.
class CaptureOverlaySurface {
public:
    virtual ~CaptureOverlaySurface() = default;
    virtual void show() = 0;
    // Takes the keyboard focus and grabs keyboard and pointer; `done` learns whether the grab held
    // (a refused grab is retried briefly first).
    virtual void makeKeyAndGrab(std::function<void(bool granted)> done) = 0;
    virtual void hide() = 0;
};

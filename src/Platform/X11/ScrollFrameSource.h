#pragma once

#include "Models/Capture/ScreenCaptureError.h"

#include <QImage>

#include <functional>
#include <optional>

// A running stream of one screen region's frames. Only the newest frame waits; destroying the
// source stops the stream.
class ScrollFrameSource {
public:
    virtual ~ScrollFrameSource() = default;

    // Starts the stream. `frameWaiting` runs on the main thread whenever a new frame was put in the
    // slot; `failed` when the stream ends with an error.
    virtual void start(std::function<void()> frameWaiting, std::function<void(ScreenCaptureError)> failed) = 0;
    // Takes the waiting frame out of the slot, if there is one.
    virtual std::optional<QImage> takeFrame() = 0;
    // Whether windows placed over the region (the capture's own panel) show in the frames: true for
    // frames read from the screen, false for a window's own pixels.
    virtual bool showsWindowsOnTop() const { return true; }
};

#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>

// One frozen display. Both rectangles are in Qt's global logical coordinates, origin at the top
// left of the desktop, y down:
// - displayBounds: the display's pixel area as the X server reports it, divided by its scale;
// - screenFrame: the matching QScreen's geometry, or displayBounds when no screen matches.
struct CapturedDisplaySnapshot {
    std::uint32_t displayID = 0;
    QRectF screenFrame;
    QRectF displayBounds;
    double backingScaleFactor = 1;
    QImage image;  // Format_RGBA8888_Premultiplied, top-left pixel = display's top-left corner
};

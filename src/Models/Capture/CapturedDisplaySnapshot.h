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
    // Top-left pixel = display's top-left corner. A frozen overlay's image is in the screen's own
    // layout (Format_RGB32 on X), shown without conversion; what leaves the overlay is cut out and
    // converted (cropFromDisplaySnapshot). Other snapshots are Format_RGBA8888_Premultiplied.
    QImage image;
};

#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>

// One frozen display. Both frames are in Qt's global logical coordinates (y down):
// - quartzFrame: the display's pixel area divided by its scale;
// - appKitFrame: the matching QScreen's geometry, or quartzFrame when no screen matches.
struct CapturedDisplaySnapshot {
    std::uint32_t displayID = 0;
    QRectF appKitFrame;
    QRectF quartzFrame;
    double backingScaleFactor = 1;
    QImage image;  // Format_RGBA8888_Premultiplied, top-left pixel = display's top-left corner
};

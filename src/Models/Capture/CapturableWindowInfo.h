#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>

// One window the user may pick. Its frame is in Qt's global logical coordinates, origin at the top
// left of the desktop, y down: the one space both window lists and the pointer use here.
struct CapturableWindowInfo {
    std::uint32_t windowID = 0;
    QString appName;
    QString title;
    QRectF frame;

    std::uint32_t id() const { return windowID; }
    friend bool operator==(const CapturableWindowInfo&, const CapturableWindowInfo&) = default;
};

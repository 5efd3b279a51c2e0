#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>

// One window the user may pick, in Qt's global logical coordinates (y down); appKitFrame equals
// quartzFrame because both spaces are the same one here.
struct CapturableWindowInfo {
    std::uint32_t windowID = 0;
    QString appName;
    QString title;
    QRectF quartzFrame;
    QRectF appKitFrame;

    std::uint32_t id() const { return windowID; }
    friend bool operator==(const CapturableWindowInfo&, const CapturableWindowInfo&) = default;
};

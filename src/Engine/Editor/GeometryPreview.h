#pragma once

#include "Models/RGBAColor.h"

#include <QPointF>
#include <QSizeF>

// The geometry stage's preview: the displayed image turned about its centre on a canvas of its
// own size (the turned bounds, the inscribed crop, or the image's size). The canvas points the
// pointer reports are mapped back through that turn before a pixel is read.
namespace GeometryPreview {

struct Metrics {
    QSizeF canvas;     // pixels
    double angle = 0;  // degrees, clockwise on screen
    RGBAColor fillColor = RGBAColor::transparent();

    friend bool operator==(const Metrics& a, const Metrics& b) {
        return a.canvas.width() == b.canvas.width() && a.canvas.height() == b.canvas.height() && a.angle == b.angle &&
               a.fillColor == b.fillColor;
    }
};

// The pending turn of the straighten or rotate tool; any other stage shows the image as it is.
struct Pending {
    enum class Tool { none, rotate, straighten };
    Tool tool = Tool::none;
    double angle = 0;
    bool keepOriginalSize = false;  // rotate
    bool autoCrop = false;          // straighten
    RGBAColor background = RGBAColor::transparent();
};

// Bounds of a w × h picture turned by the angle, whole pixels, at least 1.
QSizeF rotatedBounds(QSizeF size, double degrees);
Metrics metrics(QSizeF imageSize, const Pending& pending);
// A preview canvas point to the pixel of the unturned image shown there (may lie outside it).
QPointF imagePoint(QPointF canvasPoint, const Metrics& metrics, QSizeF imageSize);

}  // namespace GeometryPreview

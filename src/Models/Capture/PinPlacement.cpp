/*
 * Sizes and places a new pin inside the visible area less its margin, and recomputes a pin's frame
 * when it is zoomed. Size is settled before position, since centring and the final clamp both need
 * it. Work is done in doubles and rounded to whole points at the end.
 */
#include "Models/Capture/PinPlacement.h"

#include <algorithm>
#include <cmath>

namespace PinPlacement {

QRect newPinFrame(QSize pixelSize, double scale, const QRectF& visibleFrame, int openPins,
                  const std::optional<QRectF>& near) {
    const QRectF area = visibleFrame.adjusted(24, 24, -24, -24);
    const double s = std::max(scale, 1.0);
    const double pw = pixelSize.width() / s;
    const double ph = pixelSize.height() / s;
    const double maxW = 0.78 * area.width();
    const double maxH = 0.78 * area.height();
    double w = 0;
    double h = 0;
    if (pw <= maxW && ph <= maxH) {
        w = std::max(std::round(pw), 80.0);
        h = std::round(ph);
    } else {
        // One factor for both sides keeps the proportions: 2000 × 500 with limits 1000 and 600
        // gives 0.5, so 1000 × 250. The minimum sides, applied afterwards, can stretch a very
        // narrow or flat image.
        const double k = std::min(maxW / std::max(pw, 1.0), maxH / std::max(ph, 1.0));
        w = std::max(std::round(pw * k), 80.0);
        h = std::round(ph * k);
    }
    h = std::max(h, 60.0);

    double x = 0;
    double y = 0;
    if (near) {
        x = near->center().x() - w / 2;
        y = near->center().y() - h / 2;
    } else {
        // Offsets run 0, 24 and so on to 120, then restart at 0 with the sixth open pin.
        const double d = (openPins % 6) * 24.0;
        x = area.center().x() - w / 2 + d;
        y = area.center().y() - h / 2 + d;  // down the screen
    }
    // Too big for the area: the left and the bottom edge win.
    x = std::max(std::min(x, area.right() - w), area.left());
    y = std::min(std::max(y, area.top()), area.bottom() - h);
    return QRect(int(std::round(x)), int(std::round(y)), int(w), int(h));
}

QRect zoomedFrame(const QRect& current, QSize baseSize, double zoom) {
    // QRect::center() rounds to whole points; the QRectF centre keeps the half.
    const QRectF frame(current);
    const double w = std::max(std::round(zoom * baseSize.width()), 64.0);
    const double h = std::max(std::round(zoom * baseSize.height()), 48.0);
    return QRect(int(std::round(frame.center().x() - w / 2)), int(std::round(frame.center().y() - h / 2)), int(w),
                 int(h));
}

}  // namespace PinPlacement

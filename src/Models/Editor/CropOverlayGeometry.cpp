/*
 * Does the arithmetic behind the crop overlay: which handle a press hits, how a drag moves or
 * resizes the rectangle, and what the size label says and where it sits. Hit testing works in view
 * points, movedRect converts a translation in points to fractions, and resizedRect expects deltas
 * that are fractions already. Nothing is stored between calls, so drag offsets must be measured
 * from the same rectangle that is passed in as the start or base.
 */
#include "Models/Editor/CropOverlayGeometry.h"

#include "Models/RectMath.h"

#include <algorithm>
#include <cmath>

namespace CropOverlayGeometry {

bool isCorner(Handle handle) {
    return handle == Handle::topLeft || handle == Handle::topRight || handle == Handle::bottomRight ||
           handle == Handle::bottomLeft;
}

QSizeF handleShapeSize(Handle handle) {
    if (isCorner(handle)) return {11, 11};
    return handle == Handle::top || handle == Handle::bottom ? QSizeF(20, 6) : QSizeF(6, 20);
}

double handleCornerRadius(Handle handle) { return isCorner(handle) ? 3 : 2; }

// The top-left corner stays put, so a thin rectangle grows only right and down: 2×50 becomes 4×50.
QRectF zoneRect(const QRectF& viewRect) {
    return {viewRect.topLeft(),
            QSizeF(std::max(viewRect.width(), minZoneSide), std::max(viewRect.height(), minZoneSide))};
}

std::optional<Handle> handleAt(QPointF point, const QRectF& viewRect) {
    // Walks backwards because later handles lie on top; when a small rectangle makes the grab
    // squares overlap, the last one in the list wins.
    for (auto it = MarqueeGeometry::allHandles.rbegin(); it != MarqueeGeometry::allHandles.rend(); ++it) {
        const QRectF grab = RectMath::square(MarqueeGeometry::handleCenter(*it, viewRect), handleGrabSide);
        if (RectMath::contains(grab, point)) return *it;
    }
    return std::nullopt;
}

QRectF movedRect(const QRectF& start, QPointF translation, QSizeF bounds) {
    // The negated test also catches NaN, so the divisions below get only positive sizes.
    if (!(bounds.width() > 0 && bounds.height() > 0)) return start;
    // Raised to 0 first, then lowered: a rectangle wider than the room ends at the far side.
    const double x = std::min(std::max(start.x() + translation.x() / bounds.width(), 0.0), 1 - start.width());
    // With y 0.5, height 0.4 and a 50-point drag in a 200-point overlay, 0.75 is cut back to 0.6.
    const double y = std::min(std::max(start.y() + translation.y() / bounds.height(), 0.0), 1 - start.height());
    return {x, y, start.width(), start.height()};
}

namespace {

// A corner handle satisfies one horizontal and one vertical test of these four, which lets
// resizedRect treat both axes independently.
bool movesLeft(Handle h) { return h == Handle::topLeft || h == Handle::bottomLeft || h == Handle::left; }
bool movesRight(Handle h) { return h == Handle::topRight || h == Handle::bottomRight || h == Handle::right; }
bool movesTop(Handle h) { return h == Handle::topLeft || h == Handle::topRight || h == Handle::top; }
bool movesBottom(Handle h) { return h == Handle::bottomLeft || h == Handle::bottomRight || h == Handle::bottom; }

// A span of `length` centred on `centre`, pushed back inside 0…1; the span never exceeds 1.
std::pair<double, double> centredSpan(double centre, double length) {
    // Centre 0.9 with length 0.4 starts as 0.7…1.1 and ends as 0.6…1; centre 0.2 with length 0.6
    // becomes 0…0.6.
    double lo = centre - length / 2;
    double hi = 0;
    if (lo < 0) {
        lo = 0;
        hi = std::min(length, 1.0);
    } else {
        hi = centre + length / 2;
        if (hi > 1) {
            hi = 1;
            lo = std::max(1 - length, 0.0);
        }
    }
    return {lo, hi};
}

}  // namespace

QRectF resizedRect(const QRectF& base, Handle handle, double dx, double dy, std::optional<double> lockedAspectRatio,
                   QSizeF imagePixelSize) {
    const double minX = base.left();
    const double maxX = base.right();
    const double minY = base.top();
    const double maxY = base.bottom();
    // Where the unit square and the minimum side conflict, the minimum side wins.
    const double newMinX = movesLeft(handle) ? std::min(std::max(minX + dx, 0.0), maxX - minSide) : minX;
    // Edges cannot cross: dragging the right edge of 0.4…0.6 by -0.5 aims at 0.1 but stops at
    // 0.43.
    const double newMaxX = movesRight(handle) ? std::max(std::min(maxX + dx, 1.0), minX + minSide) : maxX;
    const double newMinY = movesTop(handle) ? std::min(std::max(minY + dy, 0.0), maxY - minSide) : minY;
    const double newMaxY = movesBottom(handle) ? std::max(std::min(maxY + dy, 1.0), minY + minSide) : maxY;

    // Without a usable lock the freely moved edges are the result; an image without a size would
    // make the ratio conversion below divide by zero.
    if (!lockedAspectRatio || !(imagePixelSize.width() > 0 && imagePixelSize.height() > 0)) {
        return {newMinX, newMinY, newMaxX - newMinX, newMaxY - newMinY};
    }
    // Normalised width per normalised height.
    const double k = *lockedAspectRatio * imagePixelSize.height() / imagePixelSize.width();
    // The freely dragged size, from which the locked one is derived. A 1:1 lock on a 2000×1000
    // image gives k = 0.5: the crop's width fraction is half its height fraction.
    const double w0 = newMaxX - newMinX;
    const double hy = newMaxY - newMinY;
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
    if (isCorner(handle)) {
        // The width decides; the opposite corner stays where it is.
        const bool left = movesLeft(handle);
        const bool top = movesTop(handle);
        // Room between the fixed corner and the image's side in the direction of the drag.
        const double roomW = left ? maxX : 1 - minX;
        const double roomH = top ? maxY : 1 - minY;
        double w = w0;
        double h = w0 / k;
        // Possible only when the minimum side has pushed the moved edge past the image's side; the
        // tighter of the two rooms then sets the size.
        if (w0 > roomW) {
            if (roomH < roomW / k) {
                w = k * roomH;
                h = roomH;
            } else {
                w = roomW;
                h = roomW / k;
            }
        } else if (h > roomH) {
            // The height does not fit, so it takes the room and the width follows: k 0.5 and w0
            // 0.5 ask for height 1, and with 0.6 of room the result is 0.3 × 0.6.
            w = k * roomH;
            h = roomH;
        }
        // Applied to each side separately, so for tiny crops the minimum takes precedence over the
        // ratio.
        w = std::max(w, minSide);
        h = std::max(h, minSide);
        x0 = left ? maxX - w : minX;
        x1 = left ? maxX : minX + w;
        y0 = top ? maxY - h : minY;
        y1 = top ? maxY : minY + h;
    } else if (handle == Handle::top || handle == Handle::bottom) {
        // Here the dragged height decides, and the width grows evenly about the base's centre
        // until it meets an image side.
        std::tie(x0, x1) = centredSpan(base.center().x(), hy * k);
        // Recomputed because the span may have been cut to 1: height 0.8 with k 2 wants width 1.6,
        // gets 1, and so ends at height 0.5.
        const double h = (x1 - x0) / k;
        y0 = handle == Handle::top ? maxY - h : minY;
        y1 = handle == Handle::top ? maxY : minY + h;
    } else {
        // The same with the axes swapped: the dragged width decides and the height is centred.
        std::tie(y0, y1) = centredSpan(base.center().y(), w0 / k);
        const double w = k * (y1 - y0);
        x0 = handle == Handle::left ? maxX - w : minX;
        x1 = handle == Handle::left ? maxX : minX + w;
    }
    // Stopping the origin at 0.99 leaves a positive size. In the last step the image's side beats
    // the minimum: at x 0.99 the width is 0.01.
    const double x = std::clamp(x0, 0.0, 0.99);
    const double y = std::clamp(y0, 0.0, 0.99);
    return {x, y, std::min(1 - x, std::max(x1 - x0, minSide)), std::min(1 - y, std::max(y1 - y0, minSide))};
}

QSize pixelSize(const QRectF& n, QSizeF imagePixelSize) {
    // Rounds first, then raises to 1: 0.03 of a 10-pixel side is 0.3, which rounds to 0 and
    // becomes 1.
    const auto side = [](double v) { return static_cast<int>(std::max(1.0, std::round(v))); };
    return {side(n.width() * imagePixelSize.width()), side(n.height() * imagePixelSize.height())};
}

QString sizeLabelText(const QRectF& normalized, QSizeF imagePixelSize) {
    const QSize size = pixelSize(normalized, imagePixelSize);
    return QStringLiteral("%1 × %2 px").arg(size.width()).arg(size.height());
}

QPointF sizeLabelOrigin(const QRectF& viewRect, double overlayWidth) {
    // The left margin is applied last, so an overlay narrower than 114 points puts the label at 4.
    const double x = std::max(std::min(viewRect.left() + 6, overlayWidth - 110), 4.0);
    // The label goes above only with more than 28 points of room: top 40 gives 14, while top 10
    // gives 18, inside the rectangle.
    const double y = viewRect.top() > 28 ? viewRect.top() - 26 : viewRect.top() + 8;
    return {x, y};
}

}  // namespace CropOverlayGeometry

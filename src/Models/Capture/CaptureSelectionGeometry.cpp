/*
 * Computes the selection rectangle and the hold-to-zoom view from points and rectangles passed in,
 * keeping no state between calls. A viewport is built by anchoring a content point under a view
 * point; its mapping functions then convert between the two spaces using the origin, scale and
 * bounds fixed at that moment. Dragging, moving, nudging and resizing work on plain coordinates
 * and differ in which limit wins when the size and the bounds conflict.
 */
#include "Models/Capture/CaptureSelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace CaptureSelectionGeometry {
namespace {

bool sameRect(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// A value clamped to [low, max(low, high)]: the low edge wins when the range is inverted.
double clampLowFirst(double value, double low, double high) {
    // std::clamp would be undefined with high below low, which happens here when a moved rectangle
    // is larger than its bounds.
    return std::min(std::max(low, value), std::max(low, high));
}

}  // namespace

bool operator==(const ZoomViewport& a, const ZoomViewport& b) {
    return a.contentOrigin.x() == b.contentOrigin.x() && a.contentOrigin.y() == b.contentOrigin.y() &&
           a.scale == b.scale && sameRect(a.bounds, b.bounds);
}

ZoomViewport ZoomViewport::anchored(QPointF contentPoint, QPointF viewPoint, double scale, const QRectF& bounds) {
    // Not-a-number is tested first because std::min and std::max, with it as first argument, would
    // pass it straight through.
    const double s =
        std::isnan(scale) ? holdZoomMaxScale : std::max(std::min(scale, holdZoomMaxScale), holdZoomMinScale);
    // With bounds 0 to 1000 and scale 4, a quarter of the content (250) is visible, so the origin
    // may run from 0 to 750. Content 500 under view 500 gives 500 - 125 = 375. Content 100 under
    // view 800 would give -100, is held at 0, and the point then shows at 400 instead of 800.
    const double x = clampLowFirst(contentPoint.x() - (viewPoint.x() - bounds.left()) / s, bounds.left(),
                                   bounds.right() - bounds.width() / s);
    const double y = clampLowFirst(contentPoint.y() - (viewPoint.y() - bounds.top()) / s, bounds.top(),
                                   bounds.bottom() - bounds.height() / s);
    return ZoomViewport{QPointF(x, y), s, bounds};
}

// Only the bounds carry over; the present origin and scale play no part, so the caller chooses
// which point stays put.
ZoomViewport ZoomViewport::zooming(double newScale, QPointF contentPoint, QPointF viewPoint) const {
    return anchored(contentPoint, viewPoint, newScale, bounds);
}

QPointF ZoomViewport::contentToView(QPointF p) const {
    return {bounds.left() + (p.x() - contentOrigin.x()) * scale, bounds.top() + (p.y() - contentOrigin.y()) * scale};
}

QRectF ZoomViewport::contentToView(const QRectF& r) const {
    return QRectF(contentToView(r.topLeft()), QSizeF(r.width() * scale, r.height() * scale));
}

QPointF ZoomViewport::viewToContent(QPointF p) const {
    const double x = contentOrigin.x() + (p.x() - bounds.left()) / scale;
    const double y = contentOrigin.y() + (p.y() - bounds.top()) / scale;
    // The inner std::max keeps the upper limit from falling below the lower one, as std::clamp
    // requires, even if the bounds have a negative size.
    return {std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right())),
            std::clamp(y, bounds.top(), std::max(bounds.top(), bounds.bottom()))};
}

QRectF ZoomViewport::backdropFrame() const {
    // This is the bounds rectangle put through contentToView: with bounds 0 to 1000, origin 375
    // and scale 4, the image starts at -1500 and is 4000 wide, which brings content 375 to view 0.
    return QRectF(bounds.left() - (contentOrigin.x() - bounds.left()) * scale,
                  bounds.top() - (contentOrigin.y() - bounds.top()) * scale, bounds.width() * scale,
                  bounds.height() * scale);
}

QRectF dragRect(QPointF origin, QPointF current, bool lockSquare, bool fromCenter, const QRectF& bounds) {
    double dx = current.x() - origin.x();
    double dy = current.y() - origin.y();
    if (lockSquare) {
        // The longer side wins and each axis keeps its direction, a zero offset counting as
        // positive: (30, -10) becomes (30, -30). The cut to the bounds comes later and can leave
        // the result no longer square.
        const double side = std::max(std::abs(dx), std::abs(dy));
        dx = dx < 0 ? -side : side;
        dy = dy < 0 ? -side : side;
    }
    // From the centre the offset is half a side: origin 100 with dx 30 spans 70 to 130, otherwise
    // 100 to 130.
    const QRectF rect =
        fromCenter ? QRectF(origin.x() - std::abs(dx), origin.y() - std::abs(dy), 2 * std::abs(dx), 2 * std::abs(dy))
                   : QRectF(std::min(origin.x(), origin.x() + dx), std::min(origin.y(), origin.y() + dy), std::abs(dx),
                            std::abs(dy));
    // Touching edges still intersect (as an empty rectangle); only disjoint rectangles fall back.
    const double left = std::max(rect.left(), bounds.left());
    const double top = std::max(rect.top(), bounds.top());
    const double right = std::min(rect.right(), bounds.right());
    const double bottom = std::min(rect.bottom(), bounds.bottom());
    if (left > right || top > bottom) return QRectF(origin, QSizeF(0, 0));
    return QRectF(left, top, right - left, bottom - top);
}

QRectF translatedRect(const QRectF& rect, QSizeF delta, const QRectF& bounds) {
    const double x = clampLowFirst(rect.x() + delta.width(), bounds.left(), bounds.right() - rect.width());
    const double y = clampLowFirst(rect.y() + delta.height(), bounds.top(), bounds.bottom() - rect.height());
    return QRectF(x, y, rect.width(), rect.height());
}

QPointF precisionAdjustedPoint(QPointF previousEffective, QSizeF rawDelta, bool slowPrecision, double slowFactor,
                               const QRectF& bounds) {
    // The factor scales the movement, not the position, so switching precision on or off does not
    // make the point jump: at 0.25, a move of 8 advances it by 2.
    const double f = slowPrecision ? slowFactor : 1;
    return {std::max(bounds.left(), std::min(previousEffective.x() + rawDelta.width() * f, bounds.right())),
            std::max(bounds.top(), std::min(previousEffective.y() + rawDelta.height() * f, bounds.bottom()))};
}

double nudgeStep(bool shiftHeld, bool optionHeld, double backingScaleFactor) {
    // Shift wins when both keys are held. With Option, the step is one pixel, 0.5 at scale 2;
    // scales below 1 count as 1, which also rules out a division by zero.
    if (shiftHeld) return 10;
    if (optionHeld) return 1 / std::max(backingScaleFactor, 1.0);
    return 1;
}

// The top-left corner stays fixed. With left 98, a right bound of 100 and a minimum of 4, the edge
// stops at 100, but the final std::max restores width 4, reaching 102.
QRectF resizeBottomRight(const QRectF& rect, double dx, double dy, double minSize, const QRectF& bounds) {
    const double right = std::min(std::max(rect.left() + minSize, rect.right() + dx), bounds.right());
    const double bottom = std::min(std::max(rect.top() + minSize, rect.bottom() + dy), bounds.bottom());
    return QRectF(rect.left(), rect.top(), std::max(minSize, right - rect.left()),
                  std::max(minSize, bottom - rect.top()));
}

QRectF resizeTopLeft(const QRectF& rect, double dx, double dy, double minSize, const QRectF& bounds) {
    // The right edge stays fixed unless the minimum no longer fits: right 2, left bound 0 and
    // minimum 4 give left 0 and width 4, pushing the right edge to 4.
    const double left = std::max(bounds.left(), std::min(rect.left() + dx, rect.right() - minSize));
    const double top = std::max(bounds.top(), std::min(rect.top() + dy, rect.bottom() - minSize));
    return QRectF(left, top, std::max(minSize, rect.right() - left), std::max(minSize, rect.bottom() - top));
}

MagnifierBrightRegion magnifierBrightRegion(QPointF origin, QPointF cursor) {
    const double dx = cursor.x() - origin.x();
    const double dy = cursor.y() - origin.y();
    // Dragging down and right leaves the selection above and to the left of the pointer, hence
    // topLeft. Zero offsets count as down and right; the half regions are never returned here.
    if (dx >= 0 && dy >= 0) return MagnifierBrightRegion::topLeft;
    if (dx < 0 && dy >= 0) return MagnifierBrightRegion::topRight;
    if (dy < 0 && dx >= 0) return MagnifierBrightRegion::bottomLeft;
    return MagnifierBrightRegion::bottomRight;
}

}  // namespace CaptureSelectionGeometry

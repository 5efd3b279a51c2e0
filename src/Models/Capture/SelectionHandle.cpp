/*
 * Geometry behind dragging the grips of a selection rectangle. position places a handle on a
 * rectangle, and hitTest uses it to find the grip under a point. resized then builds the new
 * rectangle from the one given as initial, the pointer and the bounds, so rounding or clipping
 * from an earlier step does not add up if the caller keeps passing the starting rectangle. Nothing
 * is stored here; the functions depend on their arguments and the header's constants.
 */
#include "Models/Capture/SelectionHandle.h"

#include <algorithm>
#include <cmath>

namespace SelectionHandles {

using CaptureSelectionGeometry::MagnifierBrightRegion;

QPointF position(SelectionHandle handle, const QRectF& r) {
    const double midX = r.x() + r.width() / 2;
    const double midY = r.y() + r.height() / 2;
    const double maxX = r.x() + r.width();
    const double maxY = r.y() + r.height();
    switch (handle) {
    case SelectionHandle::topLeft: return {r.x(), r.y()};
    case SelectionHandle::topCenter: return {midX, r.y()};
    case SelectionHandle::topRight: return {maxX, r.y()};
    case SelectionHandle::middleLeft: return {r.x(), midY};
    case SelectionHandle::middleRight: return {maxX, midY};
    case SelectionHandle::bottomLeft: return {r.x(), maxY};
    case SelectionHandle::bottomCenter: return {midX, maxY};
    case SelectionHandle::bottomRight: return {maxX, maxY};
    }
    return {};
}

// The result is the side opposite the handle: at the top-left corner the selection extends right
// and down, hence bottomRight.
MagnifierBrightRegion brightRegion(SelectionHandle handle) {
    switch (handle) {
    case SelectionHandle::topLeft: return MagnifierBrightRegion::bottomRight;
    case SelectionHandle::topCenter: return MagnifierBrightRegion::bottomHalf;
    case SelectionHandle::topRight: return MagnifierBrightRegion::bottomLeft;
    case SelectionHandle::middleLeft: return MagnifierBrightRegion::rightHalf;
    case SelectionHandle::middleRight: return MagnifierBrightRegion::leftHalf;
    case SelectionHandle::bottomLeft: return MagnifierBrightRegion::topRight;
    case SelectionHandle::bottomCenter: return MagnifierBrightRegion::topHalf;
    case SelectionHandle::bottomRight: return MagnifierBrightRegion::topLeft;
    }
    return MagnifierBrightRegion::topLeft;
}

bool isCorner(SelectionHandle handle) {
    return handle == SelectionHandle::topLeft || handle == SelectionHandle::topRight ||
           handle == SelectionHandle::bottomLeft || handle == SelectionHandle::bottomRight;
}

// True for the handles whose drag changes y alone; resized leaves left and right as they were for
// these two.
bool movesVerticalEdgeOnly(SelectionHandle handle) {
    return handle == SelectionHandle::topCenter || handle == SelectionHandle::bottomCenter;
}

bool movesHorizontalEdgeOnly(SelectionHandle handle) {
    return handle == SelectionHandle::middleLeft || handle == SelectionHandle::middleRight;
}

std::optional<SelectionHandle> hitTest(QPointF point, const QRectF& rect) {
    for (const SelectionHandle handle : allSelectionHandles) {
        const QPointF d = position(handle, rect) - point;
        // The distance is inclusive, and the first match wins even if a later handle is nearer: on
        // a rectangle 10 wide, a point exactly on topCenter is 5 from topLeft and returns topLeft.
        if (std::hypot(d.x(), d.y()) <= hitRadius) return handle;
    }
    return std::nullopt;
}

QRectF resized(SelectionHandle handle, const QRectF& initial, QPointF p, const QRectF& bounds) {
    double left = initial.x();
    double top = initial.y();
    double right = initial.x() + initial.width();
    double bottom = initial.y() + initial.height();
    const bool movesLeft = handle == SelectionHandle::topLeft || handle == SelectionHandle::middleLeft ||
                           handle == SelectionHandle::bottomLeft;
    const bool movesRight = handle == SelectionHandle::topRight || handle == SelectionHandle::middleRight ||
                            handle == SelectionHandle::bottomRight;
    const bool movesTop = handle == SelectionHandle::topLeft || handle == SelectionHandle::topCenter ||
                          handle == SelectionHandle::topRight;
    const bool movesBottom = handle == SelectionHandle::bottomLeft || handle == SelectionHandle::bottomCenter ||
                             handle == SelectionHandle::bottomRight;
    if (movesLeft) left = p.x();
    if (movesRight) right = p.x();
    if (movesTop) top = p.y();
    if (movesBottom) bottom = p.y();
    // A drag past the opposite edge swaps the two: with right at 110 and left dragged to 130, x0
    // is 110 and the width 20.
    const double x0 = std::min(left, right);
    const double y0 = std::min(top, bottom);
    // The minimum grows right and down from the smaller coordinate: left 107 and right 110 give
    // 107 to 115.
    const double w = std::max(std::abs(right - left), minimumDragSize);
    const double h = std::max(std::abs(bottom - top), minimumDragSize);
    // Cut to the display; a rectangle wholly outside it keeps nothing.
    const double cx0 = std::max(x0, bounds.left());
    const double cy0 = std::max(y0, bounds.top());
    // Cutting comes after the minimum size, so near a border a side can end up shorter than
    // minimumDragSize.
    const double cx1 = std::min(x0 + w, bounds.right());
    const double cy1 = std::min(y0 + h, bounds.bottom());
    if (cx0 > cx1 || cy0 > cy1) return QRectF(cx0, cy0, 0, 0);
    return QRectF(cx0, cy0, cx1 - cx0, cy1 - cy0);
}

}  // namespace SelectionHandles

#pragma once

#include "Models/Capture/CaptureSelectionGeometry.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

// The eight grips of a locked selection. The order of allSelectionHandles is both the hit-test
// priority and the drawing order.
enum class SelectionHandle {
    topLeft,
    topCenter,
    topRight,
    middleLeft,
    middleRight,
    bottomLeft,
    bottomCenter,
    bottomRight
};

inline constexpr std::array allSelectionHandles{
    SelectionHandle::topLeft,      SelectionHandle::topCenter,   SelectionHandle::topRight,
    SelectionHandle::middleLeft,   SelectionHandle::middleRight, SelectionHandle::bottomLeft,
    SelectionHandle::bottomCenter, SelectionHandle::bottomRight,
};

namespace SelectionHandles {

inline constexpr double hitRadius = 9;
inline constexpr double minimumDragSize = 8;

QPointF position(SelectionHandle handle, const QRectF& rect);
// The loupe's side that lies inside the selection while this handle is dragged.
CaptureSelectionGeometry::MagnifierBrightRegion brightRegion(SelectionHandle handle);
bool isCorner(SelectionHandle handle);
bool movesVerticalEdgeOnly(SelectionHandle handle);    // topCenter, bottomCenter
bool movesHorizontalEdgeOnly(SelectionHandle handle);  // middleLeft, middleRight
// The first handle within hitRadius of the point, in handle order.
std::optional<SelectionHandle> hitTest(QPointF point, const QRectF& rect);
// The handle's edges follow `point`; the rectangle may flip across the opposite edges, keeps at
// least minimumDragSize on each side and is cut to the bounds.
QRectF resized(SelectionHandle handle, const QRectF& initialRect, QPointF point, const QRectF& bounds);

}  // namespace SelectionHandles

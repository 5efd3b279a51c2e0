#pragma once

#include "Models/Capture/SelectionHandle.h"

#include <QPointF>
#include <QRectF>

#include <variant>

// The pointer gesture running in one overlay view; points in content coordinates.
namespace CaptureDrag {

struct Drawing {
    QPointF origin;  // the fixed corner, or the centre while ⌥ is held
};

struct Moving {
    QPointF startPoint;
    QRectF initialRect;
};

struct Resizing {
    SelectionHandle handle = SelectionHandle::topLeft;
    QRectF initialRect;
};

struct None {};

}  // namespace CaptureDrag

using CaptureDragInteraction =
    std::variant<CaptureDrag::Drawing, CaptureDrag::Moving, CaptureDrag::Resizing, CaptureDrag::None>;

#pragma once

#include <QPointF>
#include <Qt>

// The real pointer and keyboard as the overlay needs them: the X server in the program, a fake in
// tests. Positions are Qt global logical coordinates.
class CaptureOverlayPointer {
public:
    virtual ~CaptureOverlayPointer() = default;
    virtual QPointF globalPosition() const = 0;
    virtual void warp(QPointF globalPosition) = 0;
    virtual Qt::KeyboardModifiers modifiers() const = 0;
};

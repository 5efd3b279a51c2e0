#pragma once

#include "State/Capture/CaptureOverlayPointer.h"

// The real pointer and keyboard through Qt.
class CaptureOverlaySystemPointer final : public CaptureOverlayPointer {
public:
    QPointF globalPosition() const override;
    void warp(QPointF globalPosition) override;
    Qt::KeyboardModifiers modifiers() const override;
};

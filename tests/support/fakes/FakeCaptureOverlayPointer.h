#pragma once

#include "State/Capture/CaptureOverlayPointer.h"

#include <QList>

// The pointer as a test places it; warps are recorded and move it.
class FakeCaptureOverlayPointer final : public CaptureOverlayPointer {
public:
    QPointF globalPosition() const override { return position; }
    void warp(QPointF to) override {
        warps.append(to);
        position = to;
    }
    Qt::KeyboardModifiers modifiers() const override { return heldModifiers; }

    QPointF position{-100, -100};
    Qt::KeyboardModifiers heldModifiers;
    QList<QPointF> warps;
};

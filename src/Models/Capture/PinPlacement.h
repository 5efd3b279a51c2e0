#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

// Where a new pinned image goes and how big it is, and how it grows about its centre, in Qt's
// global logical coordinates (y down).
namespace PinPlacement {

inline constexpr double minZoom = 0.25;
inline constexpr double maxZoom = 4;

// The new pin's frame on a screen with `visibleFrame` and `scale`: at most 78 % of the screen less a
// 24-point margin, at least 80 × 60; centred on `near` when given, else on the screen, cascading 24
// points right and down per open pin (six steps, then again).
QRect newPinFrame(QSize pixelSize, double scale, const QRectF& visibleFrame, int openPins,
                  const std::optional<QRectF>& near);

// The frame at `zoom` × `baseSize` (at least 64 × 48) about the centre of `current`.
QRect zoomedFrame(const QRect& current, QSize baseSize, double zoom);

}  // namespace PinPlacement

#pragma once

#include "Models/Editor/AnnotationStyles.h"
#include "Models/Editor/SmartRulerMeasurement.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

// Placement of the hover loupe and the smart ruler over the displayed canvas. Layer points have a
// top-left origin; the layer shows the whole canvas (backdrop margin included) at its own size.
namespace HoverLoupeGeometry {

inline constexpr double loupeSide = 96;    // points
inline constexpr int loupePatchSide = 11;  // pixels
inline constexpr double rulerTick = 6;     // points either side of the line

// Base-image pixel to layer point, for a canvas shown at `displaySize`.
QPointF baseToView(QPointF basePixel, QSizeF canvasSize, QPointF imageOrigin, QSizeF displaySize);

// Centre of the loupe column: beside and below the pointer, flipped near the right and bottom
// edges, kept 62 points from the sides and 68 from the top and bottom.
QPointF loupeCenter(QPointF pointer, QSizeF layer);

// The run's length in pixels (x1) or points (x2), rounded half away from zero.
qint64 rulerLength(const SmartRulerMeasurement& measurement, RulerSubMode mode, RulerScaleFactor scale);
// "↔ 120px" / "↕ 61pt".
QString rulerLabelText(RulerSubMode mode, qint64 length, RulerScaleFactor scale);

// The ruler's line in layer points and where its label's centre goes.
struct RulerPlacement {
    QPointF start;
    QPointF end;
    QPointF labelCenter;
};
RulerPlacement rulerPlacement(const SmartRulerMeasurement& measurement, RulerSubMode mode, QSizeF canvasSize,
                              QPointF imageOrigin, QSizeF layer);

}  // namespace HoverLoupeGeometry

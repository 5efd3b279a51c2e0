#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>

// The one zoom vocabulary of every zoomable page: the ladder of steps, the fitted size of an image
// in a padded viewport, how far a zoomed image may be panned and the percentage text.
// Scale 1 = one image pixel per logical pixel.
namespace CanvasGeometry {

inline constexpr std::array<double, 16> zoomSteps{0.1, 0.15, 0.25, 0.33, 0.5, 0.67, 0.75, 0.8,
                                                  0.9, 1,    1.25, 1.5,  2,   3,    4,    6};
inline constexpr double minZoomScale = 0.1;
inline constexpr double maxZoomScale = 6;

// A scale within 0.005 of a step counts as being on it.
double nextZoomIn(double scale);
double nextZoomOut(double scale);

// Size in points at which the whole image fits the viewport less padding (never below 40×40
// available, never below 1 point a side, not capped at 100 %).
QSizeF fittedSize(QSizeF imageSize, QSizeF viewportSize, double padding);
double fittedScale(QSizeF imageSize, QSizeF viewportSize, double padding);

// "100%": rounded half away from zero, at least 1.
QString formattedZoomPercent(double scale);

// Per axis: (display − viewport) / 2 + padding when the display overflows by more than 0.5 point.
QSizeF maxPanOffset(QSizeF displaySize, QSizeF viewportSize, double edgePadding);
QPointF clampedPanOffset(QPointF offset, QSizeF displaySize, QSizeF viewportSize, double edgePadding);

}  // namespace CanvasGeometry

#pragma once

#include <QRectF>
#include <QSizeF>

// Where the scrolling capture's panel stands and how big it is, in Qt's global logical coordinates
// (y down).
namespace ScrollPanelLayout {

// Button bar, its margins and the spacing above it, added to the preview's height.
inline constexpr double barHeight = 38;
inline constexpr double maxWidth = 300;

// Beside the selection where it covers least of it: right, left, above, below, each clamped into
// `visible`; the earlier place wins a tie.
QRectF initialFrame(QSizeF size, const QRectF& selection, const QRectF& visible);

// `frame` moved out of `area` the shortest way (left of it, right, above or below, clamped into
// `visible`) that covers least of it; as it is when it covers none.
QRectF outside(const QRectF& frame, const QRectF& area, const QRectF& visible);

// The preview scaled to the panel's width plus the bar, at most three quarters of the visible height.
QSizeF panelSize(const QRectF& visible, int longImageHeight, double sourceWidth);

// A new size keeping the bottom-left corner (the panel grows upwards), clamped into `visible`.
QRectF resizedFrame(const QRectF& current, QSizeF size, const QRectF& visible);

// The pixel size previews are rendered at: at most 300 points wide, three quarters of the height.
QSizeF previewPixelSize(double scale, const QRectF& visible);

}  // namespace ScrollPanelLayout

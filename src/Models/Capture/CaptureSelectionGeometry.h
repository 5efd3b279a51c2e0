#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Pure geometry of the capture overlay's selection, in overlay points (y grows downward).
// Rectangle arithmetic is written out here because QRectF's intersection drops empty rectangles and
// its == is fuzzy.
namespace CaptureSelectionGeometry {

inline constexpr double holdZoomMinScale = 2;
inline constexpr double holdZoomMaxScale = 6;
inline constexpr double precisionSlowFactor = 0.25;

// Which part of the loupe (centred on the pointer) shows the inside of the selection.
enum class MagnifierBrightRegion {
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    leftHalf,
    rightHalf,
    topHalf,
    bottomHalf
};

// The hold-to-zoom view: `contentOrigin` (an unzoomed point) is shown at the top-left of `bounds`.
struct ZoomViewport {
    QPointF contentOrigin;
    double scale = holdZoomMinScale;
    QRectF bounds;

    friend bool operator==(const ZoomViewport& a, const ZoomViewport& b);

    // `contentPoint` shown under `viewPoint`, scale clamped to 2…6 (not a number → 6), kept inside
    // the bounds.
    static ZoomViewport anchored(QPointF contentPoint, QPointF viewPoint, double scale, const QRectF& bounds);
    ZoomViewport zooming(double scale, QPointF contentPoint, QPointF viewPoint) const;
    QPointF contentToView(QPointF point) const;
    QRectF contentToView(const QRectF& rect) const;
    QPointF viewToContent(QPointF point) const;
    // Where the whole frozen image is drawn so that the zoomed part lands in the view.
    QRectF backdropFrame() const;
};

// ⇧ squares the rectangle, ⌥ centres it on the origin; cut to the bounds (empty at the origin when
// outside them).
QRectF dragRect(QPointF origin, QPointF current, bool lockSquare, bool fromCenter, const QRectF& bounds);
// Moves without resizing, stopping at the bounds; an oversize rectangle is pinned to the min edge.
QRectF translatedRect(const QRectF& rect, QSizeF delta, const QRectF& bounds);
QPointF precisionAdjustedPoint(QPointF previousEffective, QSizeF rawDelta, bool slowPrecision, double slowFactor,
                               const QRectF& bounds);
double nudgeStep(bool shiftHeld, bool optionHeld, double backingScaleFactor);
// The minimum size wins over the bounds.
QRectF resizeBottomRight(const QRectF& rect, double dx, double dy, double minSize, const QRectF& bounds);
QRectF resizeTopLeft(const QRectF& rect, double dx, double dy, double minSize, const QRectF& bounds);
MagnifierBrightRegion magnifierBrightRegion(QPointF origin, QPointF cursor);

}  // namespace CaptureSelectionGeometry

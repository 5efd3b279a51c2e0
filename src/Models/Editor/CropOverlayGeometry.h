#pragma once

#include "Models/MarqueeGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// Geometry of the crop overlay. Crop rectangles are normalised to the image (fractions of its
// width and height, top-left origin); view rectangles are in the overlay's points, whose bounds
// stand for the whole image.
namespace CropOverlayGeometry {

// The same eight handles, in the same order, as the marquee: later ones lie on top.
using Handle = MarqueeGeometry::HandleKind;

inline constexpr double minSide = 0.03;       // normalised
inline constexpr double dragThreshold = 1;    // points before a press becomes a drag
inline constexpr double handleGrabSide = 24;  // points
inline constexpr double minZoneSide = 4;      // points: a thin rectangle can still be moved

bool isCorner(Handle handle);
// Visible shape of a handle, in points.
QSizeF handleShapeSize(Handle handle);
double handleCornerRadius(Handle handle);

// The box that takes the move drag: the rectangle, at least 4 points a side.
QRectF zoneRect(const QRectF& viewRect);
// The topmost handle whose grab square holds the point.
std::optional<Handle> handleAt(QPointF point, const QRectF& viewRect);

// The start rectangle shifted by a translation in points, stopped at the image's sides.
QRectF movedRect(const QRectF& start, QPointF translation, QSizeF bounds);
// The base rectangle with the handle's edges moved by dx, dy (fractions of the overlay's size),
// keeping a locked pixel aspect ratio (width ÷ height) when one is given and the image has a size.
QRectF resizedRect(const QRectF& base, Handle handle, double dx, double dy, std::optional<double> lockedAspectRatio,
                   QSizeF imagePixelSize);

// Whole-pixel size of the crop, each side at least 1.
QSize pixelSize(const QRectF& normalized, QSizeF imagePixelSize);
QString sizeLabelText(const QRectF& normalized, QSizeF imagePixelSize);
// Top-left corner of the size label: above the rectangle, or inside it near the top edge.
QPointF sizeLabelOrigin(const QRectF& viewRect, double overlayWidth);

}  // namespace CropOverlayGeometry

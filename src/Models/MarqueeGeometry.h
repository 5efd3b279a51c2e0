#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <optional>

// Geometry of the marquee selection over a displayed image. Selections are normalised rectangles
// (fractions 0…1 of the image, top-left origin); view rectangles are in the overlay's points.
namespace MarqueeGeometry {

enum class HandleKind { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };
inline constexpr std::array<HandleKind, 8> allHandles{
    HandleKind::topLeft,     HandleKind::top,    HandleKind::topRight,   HandleKind::right,
    HandleKind::bottomRight, HandleKind::bottom, HandleKind::bottomLeft, HandleKind::left};

inline constexpr double dragDeadZone = 3;
inline constexpr double handleHitRadius = 8;
inline constexpr double minHandleSide = 16;
inline constexpr double minDrawnHandleSide = 18;

QPointF handleCenter(HandleKind handle, const QRectF& rect);
// No handles on a selection narrower or lower than 16 points.
std::optional<HandleKind> hitTestHandle(QPointF point, const QRectF& selection);

QRectF toView(const QRectF& normalized, QSizeF bounds);
// Zero rectangle when the bounds are degenerate or the rectangle misses them.
QRectF normalizedRect(const QRectF& viewRect, QSizeF bounds);

// The edges named by the handle follow the pointer; the selection never flips.
QRectF resizedRect(const QRectF& initial, HandleKind handle, QPointF pointer, const QRectF& bounds);

// A drag-created selection is dropped when it is tiny on screen AND tiny in pixels.
bool isTooSmallToKeep(const QRectF& viewRect, const QRectF& normalized, QSizeF imagePixelSize);

// The one mapping of a normalised selection to whole pixels, shared by the browser's viewer, the
// editor and the overlay's size label: inside the image and at least 1×1; the zero rectangle when
// a side is below 1.
QRect selectionPixelRect(std::int64_t imageWidth, std::int64_t imageHeight, const QRectF& normalized);

// Where the "W × H" box goes: above the selection, else inside its top, else below it.
QPointF sizeLabelOrigin(const QRectF& selection, QSizeF box, const QRectF& bounds);

}  // namespace MarqueeGeometry

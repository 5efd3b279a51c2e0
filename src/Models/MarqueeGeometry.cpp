/*
 * Does the arithmetic of a selection rectangle, with stateless functions over two coordinate
 * systems. View rectangles are in points, while normalised ones run from 0 to 1 over the picture;
 * normalizedRect and toView convert between them. hitTestHandle finds the handle under the
 * pointer, resizedRect moves the edges that handle controls, and selectionPixelRect turns the
 * normalised result into whole pixels.
 */
#include "Models/MarqueeGeometry.h"

#include <algorithm>
#include <cmath>

namespace MarqueeGeometry {

QPointF handleCenter(HandleKind handle, const QRectF& r) {
    const double midX = r.center().x();
    const double midY = r.center().y();
    switch (handle) {
    case HandleKind::topLeft: return {r.left(), r.top()};
    case HandleKind::top: return {midX, r.top()};
    case HandleKind::topRight: return {r.right(), r.top()};
    case HandleKind::right: return {r.right(), midY};
    case HandleKind::bottomRight: return {r.right(), r.bottom()};
    case HandleKind::bottom: return {midX, r.bottom()};
    case HandleKind::bottomLeft: return {r.left(), r.bottom()};
    case HandleKind::left: return {r.left(), midY};
    }
    return r.center();
}

std::optional<HandleKind> hitTestHandle(QPointF point, const QRectF& selection) {
    // On a small selection the handles would crowd each other, so none can be grabbed.
    if (selection.width() < minHandleSide || selection.height() < minHandleSide) return std::nullopt;
    for (const HandleKind handle : allHandles) {
        const QPointF d = point - handleCenter(handle, selection);
        // The first match wins, not the nearest, so the order of allHandles decides where hit
        // circles overlap.
        if (std::hypot(d.x(), d.y()) <= handleHitRadius) return handle;
    }
    return std::nullopt;
}

QRectF toView(const QRectF& n, QSizeF b) {
    return {n.x() * b.width(), n.y() * b.height(), n.width() * b.width(), n.height() * b.height()};
}

QRectF normalizedRect(const QRectF& viewRect, QSizeF b) {
    const double w = b.width();
    const double h = b.height();
    // Guards the divisions below; written as a negation so that a NaN size is rejected too.
    if (!(w > 0.5 && h > 0.5)) return {};
    const QRectF bounds(0, 0, w, h);
    // QRectF::intersects is false for a zero-width rectangle; a drag may be a line for a moment.
    const double left = std::max(viewRect.left(), 0.0);
    const double top = std::max(viewRect.top(), 0.0);
    const double right = std::min(viewRect.right(), w);
    const double bottom = std::min(viewRect.bottom(), h);
    // Only a rectangle wholly outside is dropped; a line has equal edges and passes.
    if (left > right || top > bottom) return {};
    auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // In a 200 by 100 view, a rectangle from (-20, 10) to (100, 60) is cut at the left edge and
    // becomes (0, 0.1, 0.5, 0.5).
    return {unit(left / w), unit(top / h), unit((right - left) / w), unit((bottom - top) / h)};
}

QRectF resizedRect(const QRectF& r, HandleKind handle, QPointF p, const QRectF& bounds) {
    // The smallest side is 8 points, or less when the bounds themselves are narrower.
    const double m = std::min({8.0, bounds.width(), bounds.height()});
    // Each moved edge is held within the bounds first and then kept m short of the opposite edge,
    // so a drag cannot flip the rectangle. With edges at 10 and 50, dragging the left one to 60
    // stops at 42.
    const double movedLeft = std::min(std::max(p.x(), bounds.left()), r.right() - m);
    const double movedTop = std::min(std::max(p.y(), bounds.top()), r.bottom() - m);
    const double movedRight = std::max(std::min(p.x(), bounds.right()), r.left() + m);
    const double movedBottom = std::max(std::min(p.y(), bounds.bottom()), r.top() + m);
    double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    switch (handle) {
    case HandleKind::topLeft:
        left = movedLeft;
        top = movedTop;
        break;
    case HandleKind::top: top = movedTop; break;
    case HandleKind::topRight:
        right = movedRight;
        top = movedTop;
        break;
    case HandleKind::right: right = movedRight; break;
    case HandleKind::bottomRight:
        right = movedRight;
        bottom = movedBottom;
        break;
    case HandleKind::bottom: bottom = movedBottom; break;
    case HandleKind::bottomLeft:
        left = movedLeft;
        bottom = movedBottom;
        break;
    case HandleKind::left: left = movedLeft; break;
    }
    // Also widens a side the handle did not move: pulling the top of a 3-point-wide rectangle
    // makes it 8 wide.
    return {left, top, std::max(m, right - left), std::max(m, bottom - top)};
}

bool isTooSmallToKeep(const QRectF& viewRect, const QRectF& normalized, QSizeF imagePixelSize) {
    const bool tinyOnScreen = viewRect.width() < 4 || viewRect.height() < 4;
    const bool tinyInPixels =
        normalized.width() * imagePixelSize.width() < 2 || normalized.height() * imagePixelSize.height() < 2;
    // Both must hold. A 3-point sliver that covers 40 pixels of a large picture is kept, and so is
    // a single pixel at high zoom.
    return tinyOnScreen && tinyInPixels;
}

QRect selectionPixelRect(std::int64_t imageWidth, std::int64_t imageHeight, const QRectF& n) {
    if (imageWidth < 1 || imageHeight < 1) return {};
    // A rectangle with a NaN part is no selection: the empty one at the origin.
    if (std::isnan(n.x()) || std::isnan(n.y()) || std::isnan(n.width()) || std::isnan(n.height())) {
        return {0, 0, 1, 1};
    }
    const double x = std::clamp(n.x(), 0.0, 1.0);
    const double y = std::clamp(n.y(), 0.0, 1.0);
    // The size is limited to what remains beyond the origin, so x + w stays within 1.
    const double w = std::clamp(n.width(), 0.0, 1.0 - x);
    const double h = std::clamp(n.height(), 0.0, 1.0 - y);
    const double width = double(imageWidth), height = double(imageHeight);
    // std::round: halves away from zero. The size is rounded on its own, not from a rounded edge.
    const std::int64_t px = std::clamp<std::int64_t>(std::llround(x * width), 0, imageWidth - 1);
    const std::int64_t py = std::clamp<std::int64_t>(std::llround(y * height), 0, imageHeight - 1);
    // Rounding both parts up could overrun the edge. With 5 pixels, x = 0.5 and w = 0.5 both round
    // to 3, and the width is cut to 2.
    const std::int64_t pw = std::max<std::int64_t>(1, std::min<std::int64_t>(std::llround(w * width), imageWidth - px));
    const std::int64_t ph =
        std::max<std::int64_t>(1, std::min<std::int64_t>(std::llround(h * height), imageHeight - py));
    return {int(px), int(py), int(pw), int(ph)};
}

QPointF sizeLabelOrigin(const QRectF& selection, QSizeF box, const QRectF& bounds) {
    // Above the selection with a gap of 6 is the first choice. With a box 20 high, a top at 40
    // gives y = 14, while a top at 10 gives -16 and moves on.
    double y = selection.top() - box.height() - 6;
    if (y < 6) {
        // The label goes inside only if the selection is at least 14 points taller than it,
        // otherwise below.
        if (selection.height() >= box.height() + 14) {
            y = selection.top() + 6;
        } else {
            y = std::min(selection.bottom() + 6, bounds.bottom() - box.height() - 6);
        }
    }
    const double x = std::min(selection.left(), bounds.right() - box.width() - 6);
    // The minimum of 6 is applied last, so in a space too small for the label the top and left
    // margins win over the right and bottom ones.
    return {std::max(x, 6.0), std::max(y, 6.0)};
}

}  // namespace MarqueeGeometry

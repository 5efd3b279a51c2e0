/*
 * Puts the edges of a rectangle in order before comparing or moving them, so that a rectangle
 * dragged up or to the left behaves like any other. The functions keep no state and build on
 * standardized.
 */
#include "Models/RectMath.h"

#include <algorithm>
#include <cmath>

namespace RectMath {

QRectF standardized(const QRectF& rect) { return rect.normalized(); }

bool contains(const QRectF& rect, QPointF point) {
    const QRectF r = standardized(rect);
    // Half-open edges let neighbours share a border without both claiming it: of 0–10 and 10–20,
    // only the second holds 10.
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

QRectF outset(const QRectF& rect, double amount) {
    return standardized(rect).adjusted(-amount, -amount, amount, amount);
}

QRectF inset(const QRectF& rect, double amount) {
    const QRectF r = standardized(rect);
    // A 10×10 rectangle inset by 5 still gives an empty one at its centre; by 6 it gives the null
    // rectangle.
    if (r.width() - 2 * amount < 0 || r.height() - 2 * amount < 0) return {};
    return r.adjusted(amount, amount, -amount, -amount);
}

std::optional<QRectF> intersection(const QRectF& a, const QRectF& b) {
    const QRectF ra = standardized(a);
    const QRectF rb = standardized(b);
    const double left = std::max(ra.left(), rb.left());
    const double top = std::max(ra.top(), rb.top());
    const double right = std::min(ra.right(), rb.right());
    const double bottom = std::min(ra.bottom(), rb.bottom());
    if (right <= left || bottom <= top) return std::nullopt;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF united(const QRectF& a, const QRectF& b) {
    const QRectF ra = standardized(a);
    const QRectF rb = standardized(b);
    // QRectF::united skips null rectangles; this one lets them stretch the result.
    return QRectF(QPointF(std::min(ra.left(), rb.left()), std::min(ra.top(), rb.top())),
                  QPointF(std::max(ra.right(), rb.right()), std::max(ra.bottom(), rb.bottom())));
}

QRectF square(QPointF center, double side) { return {center.x() - side / 2, center.y() - side / 2, side, side}; }

double area(const QRectF& rect) { return rect.width() * rect.height(); }

QRectF integral(const QRectF& rect) {
    const QRectF r = standardized(rect);
    // Edges 0.5 and 2.2 become 0 and 3; floor also takes -0.5 outward, to -1.
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    return QRectF(QPointF(left, top), QPointF(std::ceil(r.right()), std::ceil(r.bottom())));
}

}  // namespace RectMath

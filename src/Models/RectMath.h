#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Rectangle rules of the model, written out once: QRectF::contains includes the maximum edges, its
// == is fuzzy and its width may be negative. Every function here reads its rectangle standardised.
namespace RectMath {

// Width and height made non-negative, the origin moved accordingly.
QRectF standardized(const QRectF& rect);
// Minimum edges inside, maximum edges outside; an empty rectangle contains nothing.
bool contains(const QRectF& rect, QPointF point);
// Grown by `amount` on every side.
QRectF outset(const QRectF& rect, double amount);
// Shrunk by `amount` on every side; a rectangle that would turn negative becomes the null
// rectangle, (0, 0, 0, 0), which contains nothing.
QRectF inset(const QRectF& rect, double amount);
// The overlap, or nothing when the two only touch or are apart.
std::optional<QRectF> intersection(const QRectF& a, const QRectF& b);
// Smallest rectangle holding both (empty rectangles included, as points or lines).
QRectF united(const QRectF& a, const QRectF& b);
// The square of side `side` centred on `center`.
QRectF square(QPointF center, double side);
double area(const QRectF& rect);
// Widened outward to whole pixels: origin rounded down, maximum edges rounded up.
QRectF integral(const QRectF& rect);

}  // namespace RectMath

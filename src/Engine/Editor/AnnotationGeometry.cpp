/*
 * Answers where an annotation lies, whether a point touches it, which handles it offers and what
 * it becomes when moved or dragged. The public functions visit the item's kind and mostly hand
 * over to helpers in the unnamed namespace. They keep no state of their own and return changed
 * copies, so a caller has to store the result. A drag starts from the numbers that handles gives
 * out: updatingHandle passes one to draggedKind, which must read it the same way. Bounds, hits and
 * handles of a text all start from the box that textBox measures.
 */
#include "Engine/Editor/AnnotationGeometry.h"

#include "Models/Overloaded.h"
#include "Models/RectMath.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace AnnotationGeometry {

using namespace AnnotationKinds;

namespace {

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    // A squared length of 0.0001 is a length of 0.01: so short a segment counts as a point, which
    // also keeps the division below away from zero.
    if (lengthSquared <= 0.0001) return length(p - a);
    // u tells how far along the segment the nearest point lies; the clamp makes points beyond an
    // end measure to that end. With a (0,0), b (10,0) and p (13,4), u is 1.3, cut to 1, and the
    // distance is 5.
    const double u = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return length(p - (a + u * d));
}

// Whether any segment between consecutive points comes within `reach`; tested in order.
bool polylineWithin(const std::vector<QPointF>& points, QPointF p, double reach) {
    // Fewer than two points make no segment and so no hit, which is why strokeHit handles a single
    // point itself.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (distanceToSegment(p, points[i - 1], points[i]) <= reach) return true;
    }
    return false;
}

// Needs at least one point, since front() of an empty vector is undefined; strokeBounds checks for
// that first.
QRectF pointBounds(const std::vector<QPointF>& points) {
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QRectF pointBounds(std::initializer_list<QPointF> points) { return pointBounds(std::vector<QPointF>(points)); }

// The small square that marks a tail or pointer tip in the bounds.
QRectF tipSquare(QPointF tip) { return RectMath::square(tip, 12); }

QRectF withTip(const QRectF& rect, const std::optional<QPointF>& tip) {
    return tip ? RectMath::united(rect, tipSquare(*tip)) : rect;
}

template <StrokeStyle S>
QRectF strokeBounds(const Stroke<S>& stroke) {
    if (stroke.points.empty()) return {};
    // Half the width lies on either side of the path; the floor of 6 takes over for strokes
    // thinner than 12.
    return RectMath::outset(pointBounds(stroke.points), std::max(stroke.strokeWidth / 2, 6.0));
}

template <StrokeStyle S>
bool strokeHit(const Stroke<S>& stroke, QPointF p, double t) {
    if (stroke.points.empty()) return false;
    // A lone point has no segment to measure to, so the distance to the point itself decides.
    if (stroke.points.size() == 1) return length(p - stroke.points.front()) <= std::max(t, stroke.strokeWidth);
    // A stroke 10 wide is grabbed within 5 + 6 = 11 of its path, or within t if that is larger.
    return polylineWithin(stroke.points, p, std::max(t, stroke.strokeWidth / 2 + 6));
}

// Walks the curve as 16 straight chords, so the distance to a segment is all it needs. An arrow 4
// wide is grabbed within 12 of the curve even at tolerance 0.
bool arrowHit(const ArrowLine& arrow, QPointF p, double t) {
    const double reach = std::max(t, arrow.strokeWidth + 8);
    const QPointF control = arrowControlPoint(arrow.start, arrow.end, arrow.bendOffset);
    constexpr int segments = 16;
    QPointF previous = arrow.start;
    for (int i = 1; i <= segments; ++i) {
        const QPointF next = evalQuadBezier(arrow.start, control, arrow.end, double(i) / segments);
        if (distanceToSegment(p, previous, next) <= reach) return true;
        previous = next;
    }
    return false;
}

bool shapeHit(const Shape& shape, QPointF p, double t) {
    const QRectF r = RectMath::standardized(shape.rect);
    // A fill with an alpha above 0.05 makes the whole rectangle grab, for an ellipse too, and
    // widens it by only half the tolerance.
    if (shape.fillColor.alpha > 0.05) return RectMath::contains(RectMath::outset(r, t / 2), p);
    const double d = std::max(t, shape.strokeWidth);
    // Points beyond the outer reach end here, so the rectangle case below only has to rule out the
    // interior.
    if (!RectMath::contains(RectMath::outset(r, d), p)) return false;
    if (shape.shapeKind == ShapeKind::ellipse) {
        // The floor of 1 keeps the divisions below defined when the ellipse is flat.
        const double rx = std::max(r.width() / 2, 1.0);
        const double ry = std::max(r.height() / 2, 1.0);
        const double nx = (p.x() - r.center().x()) / rx;
        const double ny = (p.y() - r.center().y()) / ry;
        // Dividing by the radii has turned the ellipse into a circle of radius 1, so the band is
        // scaled too, by the smaller radius. With t 10, stroke 4 and radii 100 and 50 it is 10 /
        // 50 = 0.2, and scaled distances from 0.8 to 1.2 pass this test. On large ellipses 0.18 is
        // the least band.
        const double band = std::max(std::max(t, shape.strokeWidth + 4) / std::min(rx, ry), 0.18);
        return std::abs(std::hypot(nx, ny) - 1) <= band;
    }
    // Only the outline band grabs an unfilled rectangle.
    const QRectF inner = RectMath::inset(r, d);
    // When the two bands meet there is no interior left: a shape 20 wide with d 10 grabs
    // everywhere.
    if (inner.width() <= 0 || inner.height() <= 0) return true;
    return !RectMath::contains(inner, p);
}

bool textHit(const Text& text, QPointF p, double t) {
    const QRectF box = textBox(text).boxRect;
    if (RectMath::contains(RectMath::outset(box, 0.4 * t), p)) return true;
    // The pointer is tested as a line from the box's centre to the tip, so it can be grabbed along
    // its whole length.
    return text.pointerTip && distanceToSegment(p, box.center(), *text.pointerTip) <= t;
}

bool counterHit(const Counter& counter, QPointF p, double t) {
    if (length(p - counter.center) <= t / 2 + counter.radius) return true;
    // The tail's reach grows with the counter: a radius of 20 gives 11, even at tolerance 0.
    return counter.tailTip &&
           distanceToSegment(p, counter.center, *counter.tailTip) <= std::max(t, 0.55 * counter.radius);
}

// The inside grabs as well as the edge. The rounded form is tested as its full square, corners
// included.
bool magnifierHit(const Magnifier& magnifier, QPointF p, double t) {
    if (magnifier.isRoundedRect) {
        return RectMath::contains(RectMath::outset(RectMath::square(magnifier.center, 2 * magnifier.radius), t / 2), p);
    }
    return length(p - magnifier.center) <= t / 2 + magnifier.radius;
}

// The inside of a large spotlight does not grab it, so what lies under it stays reachable.
bool spotlightHit(const Spotlight& spotlight, QPointF p, double t) {
    const QRectF r = RectMath::standardized(spotlight.rect);
    if (!RectMath::contains(RectMath::outset(r, t), p)) return false;
    // At t 10 the band is 14 deep, so a spotlight of 100 by 100 leaves a middle of 72 by 72 that
    // does not grab.
    const QRectF inner = RectMath::inset(r, std::max(1.4 * t, 14.0));
    // A middle of 12 or less in either direction is given up, so a small spotlight can be grabbed
    // anywhere.
    if (inner.width() <= 12 || inner.height() <= 12) return true;
    return !RectMath::contains(inner, p);
}

std::vector<AnnotationHandle> cornerHandles(const QRectF& rect) {
    const QRectF r = RectMath::standardized(rect);
    using K = AnnotationHandleKind;
    // The numbers run clockwise from the top left. draggedCorner picks its anchor by them, so both
    // must change together.
    return {{0, r.topLeft(), K::standard},
            {1, r.topRight(), K::standard},
            {2, r.bottomRight(), K::standard},
            {3, r.bottomLeft(), K::standard}};
}

// The corner opposite the dragged one stays; Shift makes a square; each side is at least 8.
QRectF draggedCorner(const QRectF& rect, qint64 handleID, QPointF p, bool shiftHeld) {
    // Standardized as in cornerHandles, so that a number means the same corner in both.
    const QRectF r = RectMath::standardized(rect);
    const QPointF anchor = handleID == 0   ? r.bottomRight()
                           : handleID == 1 ? r.bottomLeft()
                           : handleID == 2 ? r.topLeft()
                                           : r.topRight();
    double dx = p.x() - anchor.x();
    double dy = p.y() - anchor.y();
    // Zero counts as positive, so a point level with the anchor still gets a side of 8 instead of
    // none.
    const auto signOf = [](double value) { return value < 0 ? -1.0 : 1.0; };
    if (shiftHeld) {
        // The longer side wins and the signs stay: dx 30 and dy -50 become 50 and -50, so the
        // square remains in the quadrant of the pointer.
        const double side = std::max(std::abs(dx), std::abs(dy));
        dx = side * signOf(dx);
        dy = side * signOf(dy);
    }
    if (std::abs(dx) < 8) dx = 8 * signOf(dx);
    if (std::abs(dy) < 8) dy = 8 * signOf(dy);
    // Dragging left of or above the anchor makes dx or dy negative; standardizing turns that back
    // into a rectangle with positive sides.
    return RectMath::standardized(QRectF(anchor.x(), anchor.y(), dx, dy));
}

QPointF maybeSnapped(QPointF p, QPointF anchor, bool shiftHeld) { return shiftHeld ? snapPoint(p, anchor) : p; }

// The lambdas take each kind by value, so they edit a copy and the item stays as it was. The
// catch-all at the end returns the strokes, which have no handles, unchanged.
AnnotationKind draggedKind(const AnnotationItem& item, qint64 h, QPointF p, bool s) {
    return std::visit(Overloaded{
                          [&](ArrowLine arrow) -> AnnotationKind {
                              if (h == 2) {
                                  // The bend is kept relative to the middle of the chord.
                                  // arrowMidpoint adds it back, so the curve and its handle end up
                                  // under the dragged point.
                                  const QPointF v = p - (arrow.start + arrow.end) / 2;
                                  arrow.bendOffset = length(v) < 7 ? QPointF() : v;  // near the chord it snaps straight
                              } else if (h == 1) {
                                  arrow.end = maybeSnapped(p, arrow.start, s);
                              } else if (h == 0) {
                                  arrow.start = maybeSnapped(p, arrow.end, s);
                              }
                              return arrow;
                          },
                          [&](Shape shape) -> AnnotationKind {
                              shape.rect = draggedCorner(shape.rect, h, p, s);
                              return shape;
                          },
                          [&](BlurErase region) -> AnnotationKind {
                              region.rect = draggedCorner(region.rect, h, p, s);
                              return region;
                          },
                          [&](Spotlight spotlight) -> AnnotationKind {
                              spotlight.rect = draggedCorner(spotlight.rect, h, p, s);
                              return spotlight;
                          },
                          [&](Text text) -> AnnotationKind {
                              if (h == 1) {
                                  // Three font sizes are the narrowest width: at size 20 it stops
                                  // at 60, even when the point is left of the origin.
                                  text.maxWidth = std::max(p.x() - text.origin.x(), 3 * text.fontSize);
                              } else if (h == 0) {
                                  // Dropped on the box, the pointer goes away.
                                  const bool onBox = RectMath::contains(RectMath::outset(textBox(text).boxRect, 4), p);
                                  text.pointerTip = onBox ? std::nullopt : std::optional(p);
                              }
                              return text;
                          },
                          [&](Counter counter) -> AnnotationKind {
                              // With a radius of 20 a tail appears only beyond 23 from the centre;
                              // dropping it nearer removes it.
                              const bool outside = length(p - counter.center) > 1.15 * counter.radius;
                              counter.tailTip = outside ? std::optional(p) : std::nullopt;
                              return counter;
                          },
                          [&](Magnifier magnifier) -> AnnotationKind {
                              if (h == 0) {
                                  // Without a source a loupe grows to 600 at most, but one already larger may stay.
                                  const double limit = item.magnifierSourceID ? std::numeric_limits<double>::max()
                                                                              : std::max(magnifier.radius, 600.0);
                                  // The distance to the centre becomes the radius directly, which
                                  // fits handle 0 sitting on the edge.
                                  magnifier.radius = std::max(std::min(length(p - magnifier.center), limit), 24.0);
                              }
                              return magnifier;
                          },
                          [&](Ruler ruler) -> AnnotationKind {
                              if (h == 0) {
                                  ruler.start = maybeSnapped(p, ruler.end, s);
                              } else if (h == 1) {
                                  ruler.end = maybeSnapped(p, ruler.start, s);
                              }
                              return ruler;
                          },
                          [](const auto& stroke) -> AnnotationKind { return stroke; },
                      },
                      item.kind);
}

}  // namespace

QPointF arrowMidpoint(QPointF start, QPointF end, QPointF bendOffset) { return (start + end) / 2 + bendOffset; }

// Halfway along, a quadratic curve is a quarter start, half control and a quarter end, so only
// half of the control point's offset shows. Doubling the bend makes up for that: from (0,0) to
// (100,0) with bend (0,20) the control point is (50,40) and the curve's middle is (50,20), the
// same as arrowMidpoint.
QPointF arrowControlPoint(QPointF start, QPointF end, QPointF bendOffset) { return (start + end) / 2 + 2 * bendOffset; }

QPointF evalQuadBezier(QPointF start, QPointF control, QPointF end, double t) {
    const double u = 1 - t;
    return u * u * start + 2 * t * u * control + t * t * end;
}

QPointF snapPoint(QPointF point, QPointF anchor) {
    const QPointF v = point - anchor;
    const double distance = length(v);
    if (distance <= 1) return point;
    constexpr double step = M_PI / 12;
    // Rounds the angle to a whole number of steps: an offset of (100,10) lies at about 5.7
    // degrees, goes to 0 and ends up about 100.5 straight to the right of the anchor.
    const double angle = std::round(std::atan2(v.y(), v.x()) / step) * step;
    return anchor + distance * QPointF(std::cos(angle), std::sin(angle));
}

MeasuredTextBox textBox(const Text& text) {
    return TextBoxLayout::measure(text.origin, text.text, text.maxWidth, text.fontSize, text.isBold,
                                  text.showBackground);
}

QRectF boundingRect(const AnnotationItem& item) {
    return std::visit(Overloaded{
                          [](const ArrowLine& a) {
        // The bounds use the curve's middle and not the control point, which lies twice as far
        // from the chord and off a bent curve.
        const QPointF middle = arrowMidpoint(a.start, a.end, a.bendOffset);
        return RectMath::outset(pointBounds({a.start, a.end, middle}), std::max(2.8 * a.strokeWidth, 14.0));
                          },
                          [](const Shape& s) { return RectMath::outset(s.rect, std::max(s.strokeWidth / 2, 4.0)); },
                          [](const Text& t) { return withTip(textBox(t).boxRect, t.pointerTip); },
                          [](const Counter& c) { return withTip(RectMath::square(c.center, 2 * c.radius), c.tailTip); },
                          [](const Freehand& f) { return strokeBounds(f); },
                          [](const Highlighter& h) { return strokeBounds(h); },
                          [](const BlurErase& b) { return RectMath::standardized(b.rect); },
                          [](const Magnifier& m) { return RectMath::square(m.center, 2 * (m.radius + m.borderWidth)); },
                          [](const Spotlight& s) { return RectMath::standardized(s.rect); },
                          [](const Ruler& r) {
        return RectMath::outset(pointBounds({r.start, r.end}), 14);
    },
    },
        item.kind);
}

// There is no catch-all here, so a new kind does not compile until it gets a hit rule of its own.
bool hitTest(const AnnotationItem& item, QPointF p, double t) {
    return std::visit(Overloaded{
                          [&](const ArrowLine& a) { return arrowHit(a, p, t); },
                          [&](const Shape& s) { return shapeHit(s, p, t); },
                          [&](const Text& text) { return textHit(text, p, t); },
                          [&](const Counter& c) { return counterHit(c, p, t); },
                          [&](const Freehand& f) { return strokeHit(f, p, t); },
                          [&](const Highlighter& h) { return strokeHit(h, p, t); },
                          [&](const BlurErase& b) { return RectMath::contains(RectMath::outset(b.rect, 0.4 * t), p); },
                          [&](const Magnifier& m) { return magnifierHit(m, p, t); },
                          [&](const Spotlight& s) { return spotlightHit(s, p, t); },
                          [&](const Ruler& r) { return distanceToSegment(p, r.start, r.end) <= std::max(t, 12.0); },
                      },
                      item.kind);
}

std::optional<std::size_t> topmostHit(const std::vector<AnnotationItem>& items, QPointF point, double tolerance) {
    // The index is unsigned, so it is compared with 0 before it is lowered. The body sees size - 1
    // down to 0, and an empty list is skipped.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (hitTest(items[i], point, tolerance)) return i;
    }
    return std::nullopt;
}

AnnotationItem translated(const AnnotationItem& item, QPointF d) {
    // Copying the whole item first carries over what is not geometry; only positions inside the
    // kind are shifted below.
    AnnotationItem moved = item;
    const auto moveTip = [&](std::optional<QPointF>& tip) {
        if (tip) *tip += d;
    };
    std::visit(
        Overloaded{
            [&](ArrowLine& a) {
        // bendOffset is relative to the chord's middle, so it must stay as it is or the curve
        // would change shape.
        a.start += d;
        a.end += d;
            },
            [&](Shape& s) { s.rect.translate(d); },
            [&](Text& t) {
        t.origin += d;
        moveTip(t.pointerTip);
        },
        [&](Counter& c) {
        c.center += d;
        moveTip(c.tailTip);
        },
        [&](Freehand& f) {
        for (QPointF& point : f.points) point += d;
    },
        [&](Highlighter& h) {
        for (QPointF& point : h.points) point += d;
        }, [&](BlurErase& b) { b.rect.translate(d); }, [&](Magnifier& m) { m.center += d; },
        [&](Spotlight& s) { s.rect.translate(d); },
        [&](Ruler& r) {
        r.start += d;
        r.end += d;
        },
        }, moved.kind);
    return moved;
}

std::vector<AnnotationHandle> handles(const AnnotationItem& item) {
    using K = AnnotationHandleKind;
    return std::visit(Overloaded{
                          [](const ArrowLine& a) -> std::vector<AnnotationHandle> {
                              return {{0, a.start, K::standard},
                                      {1, a.end, K::standard},
                                      {2, arrowMidpoint(a.start, a.end, a.bendOffset), K::bend}};
                          },
                          [](const Shape& s) { return cornerHandles(s.rect); },
                          [](const BlurErase& b) { return cornerHandles(b.rect); },
                          [](const Spotlight& s) { return cornerHandles(s.rect); },
                          [](const Text& t) {
        const QRectF box = textBox(t).boxRect;
        std::vector<AnnotationHandle> list;
        // Only a text with a background offers the pointer handle. Without a tip it rests on the
        // middle of the bottom edge, and dragging it clear of the box creates the tip.
        if (t.showBackground) {
            list.push_back({0, t.pointerTip.value_or(QPointF(box.center().x(), box.bottom())), K::pointer});
        }
        // draggedKind reads only the x of this handle, so vertical movement has no effect.
        list.push_back({1, QPointF(box.right(), box.center().y()), K::resizeWidth});
        return list;
                          },
                          [](const Counter& c) -> std::vector<AnnotationHandle> {
                              // Without a tail the handle waits 2 pixels below the edge, ready to
                              // be pulled out into one.
                              return {{0, c.tailTip.value_or(c.center + QPointF(0, c.radius + 2)), K::pointer}};
                          },
                          [](const Magnifier& m) -> std::
                                                     vector<AnnotationHandle> {
        return {{0, m.center + QPointF(m.radius, 0), K::standard}, {1, m.center - QPointF(0, m.radius), K::pointer}};
    },
                      [](const Ruler& r) -> std::vector<AnnotationHandle> {
                          return {{0, r.start, K::standard}, {1, r.end, K::standard}};
                      },
                      [](const auto&) { return std::vector<AnnotationHandle>{}; },
    },
        item.kind);
}

// shiftHeld matters for corners and for the ends of arrows and rulers; the bend, text, counter and
// magnifier handles ignore it.
AnnotationItem updatingHandle(const AnnotationItem& item, qint64 handleID, QPointF point, bool shiftHeld) {
    AnnotationItem updated = item;
    updated.kind = draggedKind(item, handleID, point, shiftHeld);
    return updated;
}

}  // namespace AnnotationGeometry

/*
 * Answers pointer and drag queries over the recognised lines and spans by scanning the lists in
 * order. A pointer is tried against the spans, then against the lines, and a line that was hit
 * leads back to its closest span through lineID. A dragged rectangle is instead measured against
 * every candidate by its overlap.
 */
#include "Models/Recognition/DetectedTextLayout.h"

#include "Models/RectMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Pointers hit a little outside the recognised boxes.
bool grownContains(const QRectF& rect, QPointF point) { return RectMath::contains(RectMath::outset(rect, 2), point); }

// The element of smallest area whose grown rectangle holds the point; the earliest on equal areas.
template <typename T>
const T* smallestUnder(const std::vector<T>& elements, QPointF point) {
    // The result points into the caller's vector, so it holds only while that list is unchanged;
    // null means nothing was hit.
    const T* best = nullptr;
    for (const T& element : elements) {
        if (!grownContains(element.rect, point)) continue;
        if (!best || RectMath::area(element.rect) < RectMath::area(best->rect)) best = &element;
    }
    return best;
}

// Zero when x lies within the rectangle's width, whatever the height of the pointer.
double horizontalDistance(const QRectF& rect, double x) {
    const QRectF r = RectMath::standardized(rect);
    if (x < r.left()) return r.left() - x;
    if (x > r.right()) return x - r.right();
    return 0;
}

}  // namespace

const DetectedTextLayout& DetectedTextLayout::empty() {
    static const DetectedTextLayout layout;
    return layout;
}

std::optional<DetectedTextLayout::Hit> DetectedTextLayout::hitTarget(QPointF point, bool preferWholeLine) const {
    if (isEmpty()) return std::nullopt;
    if (!preferWholeLine) {
        if (const DetectedTextSpan* span = smallestUnder(spans, point)) return Hit{span->rect, span->text};
    }
    const DetectedTextLine* line = smallestUnder(lines, point);
    if (!line) return std::nullopt;
    if (preferWholeLine) return Hit{line->rect, line->text};

    const DetectedTextSpan* nearest = nullptr;
    double nearestDistance = 0;
    // The point is on the line but on none of its words, for instance in a gap. With words at x
    // 10–40 and 60–90, a pointer at 52 is 12 from the first and 8 from the second, so the second
    // is taken.
    for (const DetectedTextSpan& span : spans) {
        if (span.lineID != line->id) continue;
        const double distance = horizontalDistance(span.rect, point.x());
        if (!nearest || distance < nearestDistance) {
            nearest = &span;
            nearestDistance = distance;
        }
    }
    if (nearest && nearestDistance <= 10) return Hit{nearest->rect, nearest->text};
    return Hit{line->rect, line->text};
}

std::vector<QRectF> DetectedTextLayout::matchingRects(const QRectF& selection, bool preferWholeLine) const {
    const QRectF area = RectMath::standardized(selection);
    // A click or a hair-thin drag selects nothing.
    if (area.width() < 2 || area.height() < 2) return {};
    std::vector<QRectF> kept;
    for (const QRectF& candidate : allRects(preferWholeLine)) {
        const std::optional<QRectF> overlap = RectMath::intersection(candidate, area);
        if (!overlap) continue;
        const QRectF r = RectMath::standardized(candidate);
        // The smaller limit applies to each side: a 40×12 word needs an overlap 4 wide (not 10)
        // and 3 high (not 4).
        if (overlap->width() >= std::min(0.25 * r.width(), 4.0) &&
            overlap->height() >= std::min(0.25 * r.height(), 4.0)) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

std::vector<QRectF> DetectedTextLayout::allRects(bool wholeLine) const {
    std::vector<QRectF> rects;
    if (wholeLine) {
        for (const DetectedTextLine& line : lines) rects.push_back(line.rect);
    } else {
        for (const DetectedTextSpan& span : spans) rects.push_back(span.rect);
    }
    return rects;
}

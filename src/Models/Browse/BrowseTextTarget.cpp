/*
 * Finds the text under a point, leaving the search to the layout's own hitTarget when there is no
 * selection. With a selection it narrows in steps: the point must be inside it, the smallest line
 * under the point is chosen, and only that line's spans lying fully inside the selection remain.
 * The nearest span must also be close to the point. It is then returned alone, or with wholeLine
 * all remaining spans are joined into one text.
 */
#include "Models/Browse/BrowseTextTarget.h"

#include <algorithm>
#include <cmath>

namespace BrowseTextTarget {
namespace {

// Half-open containment: the maximum edges are outside.
bool contains(const QRectF& rect, QPointF point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

// Shared edges count as inside, unlike in contains, so a span that ends exactly on the selection's
// edge is kept.
bool containsRect(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

QRectF intersected(const QRectF& a, const QRectF& b) {
    const double left = std::max(a.left(), b.left());
    const double top = std::max(a.top(), b.top());
    const double right = std::min(a.right(), b.right());
    const double bottom = std::min(a.bottom(), b.bottom());
    if (right < left || bottom < top) return QRectF();
    return QRectF(left, top, right - left, bottom - top);
}

bool isGapCharacter(QChar c) { return c.isSpace() || c.isPunct(); }

}  // namespace

std::optional<DetectedTextLayout::Hit> at(const DetectedTextLayout& layout, QPointF point, bool wholeLine,
                                          const std::optional<QRectF>& selection) {
    if (!selection) return layout.hitTarget(point, wholeLine);
    if (!contains(*selection, point)) return std::nullopt;

    const DetectedTextLine* line = nullptr;
    for (const DetectedTextLine& candidate : layout.lines) {
        if (!contains(candidate.rect, point)) continue;
        // Where lines overlap, the smaller area wins: a 200 × 20 line beats a 300 × 60 one around
        // it. On a tie the earlier line stays.
        const double area = candidate.rect.width() * candidate.rect.height();
        if (!line || area < line->rect.width() * line->rect.height()) line = &candidate;
    }
    if (!line) return std::nullopt;
    // A line wholly inside the selection keeps its own text and rectangle. One that is cut by the
    // selection is rebuilt from its spans below.
    if (wholeLine && containsRect(*selection, line->rect)) return DetectedTextLayout::Hit{line->rect, line->text};

    std::vector<const DetectedTextSpan*> candidates;
    for (const DetectedTextSpan& span : layout.spans) {
        if (span.lineID == line->id && containsRect(*selection, span.rect)) candidates.push_back(&span);
    }
    if (candidates.empty()) return std::nullopt;
    const DetectedTextSpan* nearest = nullptr;
    double nearestDistance = 0;
    for (const DetectedTextSpan* span : candidates) {
        // Only the horizontal distance to the span's centre counts, since the line has already
        // settled the vertical position.
        const double distance = std::abs(span->rect.center().x() - point.x());
        if (!nearest || distance < nearestDistance) {
            nearest = span;
            nearestDistance = distance;
        }
    }
    // Nearest does not mean hit, so the point must lie within 2 pixels of the span. This holds for
    // wholeLine too: a point in a wide gap between words finds nothing.
    if (!contains(nearest->rect.adjusted(-2, -2, 2, 2), point)) return std::nullopt;
    if (!wholeLine) return DetectedTextLayout::Hit{intersected(nearest->rect, *selection), nearest->text};

    // The join below needs reading order. Source positions decide when both spans have one,
    // otherwise the left edges do.
    std::stable_sort(candidates.begin(), candidates.end(), [](const DetectedTextSpan* a, const DetectedTextSpan* b) {
        if (a->sourceRange && b->sourceRange) return a->sourceRange->start < b->sourceRange->start;
        return a->rect.left() < b->rect.left();
    });
    QString text;
    QRectF united;
    bool hasRect = false;
    const DetectedTextSpan* previous = nullptr;
    for (const DetectedTextSpan* span : candidates) {
        if (!text.isEmpty()) {
            QString separator = QStringLiteral(" ");
            if (previous && previous->sourceRange && span->sourceRange) {
                const qsizetype from = previous->sourceRange->start + previous->sourceRange->length;
                const qsizetype to = span->sourceRange->start;
                // Overlapping ranges, or a start beyond the line's text, keep the single space.
                if (to >= from && to <= line->text.size()) {
                    const QString gap = line->text.mid(from, to - from);
                    // The line's own characters between two spans are reused only if they are
                    // spaces or punctuation: in "foo, bar" the spans 0 to 3 and 5 to 8 are joined
                    // by ", ". If a word between them was left out, its letters fail the test and
                    // a space is used. An empty gap passes, so adjoining spans are joined
                    // directly.
                    if (std::all_of(gap.begin(), gap.end(), isGapCharacter)) separator = gap;
                }
            }
            text += separator;
        }
        text += span->text;
        united = hasRect ? united.united(span->rect) : span->rect;
        hasRect = true;
        previous = span;
    }
    return DetectedTextLayout::Hit{intersected(united, *selection), text};
}

}  // namespace BrowseTextTarget

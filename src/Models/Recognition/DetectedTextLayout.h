#pragma once

#include "Models/Recognition/DetectedTextLine.h"
#include "Models/Recognition/DetectedTextSpan.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// The text found in an image, and the queries that turn a pointer or a dragged rectangle into text
// rectangles. Ties always go to the earlier element of a list.
struct DetectedTextLayout {
    struct Hit {
        QRectF rect;
        QString text;

        friend bool operator==(const Hit& a, const Hit& b) {
            return ExactEquality::same(std::tie(a.rect, a.text), std::tie(b.rect, b.text));
        }
    };

    std::vector<DetectedTextLine> lines;  // in the producer's order
    std::vector<DetectedTextSpan> spans;

    friend bool operator==(const DetectedTextLayout&, const DetectedTextLayout&) = default;

    static const DetectedTextLayout& empty();
    bool isEmpty() const { return lines.empty() && spans.empty(); }

    // The text under a point: spans first (a line's nearest word within 10 pixels), else the line.
    std::optional<Hit> hitTarget(QPointF point, bool preferWholeLine) const;
    // Whole rectangles the selection covers by a quarter, or 4 pixels, in each direction.
    std::vector<QRectF> matchingRects(const QRectF& selection, bool preferWholeLine) const;
    std::vector<QRectF> allRects(bool wholeLine) const;
};

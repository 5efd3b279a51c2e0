#pragma once

#include "Models/ExactEquality.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// Where a span's text lies in its line's text, in UTF-16 code units.
struct DetectedTextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const DetectedTextRange&, const DetectedTextRange&) = default;
};

// A piece of a line that can be covered on its own: a word, or a run of Chinese characters.
struct DetectedTextSpan {
    QUuid id;
    QString text;
    QRectF rect;  // hit testing and covering
    QUuid lineID;
    QRectF lineRect;
    std::optional<DetectedTextRange> sourceRange;
    QRectF glyphRect;  // the recogniser's tight box of the characters

    // Without a glyph box the span's rect stands for it.
    static DetectedTextSpan make(QUuid id, QString text, QRectF rect, QUuid lineID, QRectF lineRect,
                                 std::optional<DetectedTextRange> sourceRange,
                                 std::optional<QRectF> glyphRect = std::nullopt) {
        return {id, std::move(text), rect, lineID, lineRect, sourceRange, glyphRect.value_or(rect)};
    }

    friend bool operator==(const DetectedTextSpan& a, const DetectedTextSpan& b) {
        const auto fields = [](const DetectedTextSpan& s) {
            return std::tie(s.id, s.text, s.rect, s.lineID, s.lineRect, s.sourceRange, s.glyphRect);
        };
        return ExactEquality::same(fields(a), fields(b));
    }
};

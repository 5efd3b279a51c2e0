#include "Platform/Recognition/Steps/ReadEllipses.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ranges>

namespace CorrectionSteps {
namespace {

using SymbolKinds::isDotted;

}  // namespace

void readEllipses(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.size() < 3) return;
    std::ranges::sort(marks, {}, &QRect::left);
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // A dot: small against the line's tallest mark and about as wide as high.
    const auto isDot = [&](const QRect& m) {
        const int size = std::max(m.width(), m.height());
        return size * 4 <= tallest + 1 && std::abs(m.width() - m.height()) <= std::max(1, size / 2);
    };
    const auto inRow = [](const QRect& a, const QRect& b) {
        return std::abs(a.center().y() - b.center().y()) <= std::max(1, a.height() / 2) &&
               std::abs(a.height() - b.height()) <= std::max(1, a.height() / 2);
    };
    for (qsizetype i = 0; i + 2 < marks.size(); ++i) {
        const QRect &a = marks[i], &b = marks[i + 1], &c = marks[i + 2];
        if (!isDot(a) || !isDot(b) || !isDot(c) || !inRow(a, b) || !inRow(a, c)) continue;
        const int pitch1 = b.left() - a.left(), pitch2 = c.left() - b.left();
        const int pitchLimit = std::max(4, tallest * 2 / 3);
        if (pitch1 <= 0 || pitch2 <= 0 || pitch1 > pitchLimit || pitch2 > pitchLimit ||
            std::abs(pitch1 - pitch2) > std::max(1, std::min(pitch1, pitch2) / 2)) {
            continue;
        }
        // Exactly three: a fourth dot in the row makes it something else (a leader, a rule).
        const auto extends = [&](qsizetype j) {
            return j >= 0 && j < marks.size() && isDot(marks[j]) && inRow(a, marks[j]) &&
                   std::abs(marks[j].left() - (j < i ? a.left() : c.left())) <= pitchLimit;
        };
        if (extends(i - 1) || extends(i + 3)) continue;
        // Nothing stands above or below an ellipsis: dots under other strokes are a character's own
        // (灬 in a Kai face).
        const bool underStrokes = std::ranges::any_of(std::views::iota(qsizetype(0), marks.size()), [&](qsizetype j) {
            return (j < i || j > i + 2) && marks[j].left() <= b.right() && marks[j].right() >= b.left();
        });
        if (underStrokes) continue;
        const QRect group = a | b | c;
        // The symbols read from the dots: their middles among the dots, or dotted marks over them.
        const auto within = [&](const LineSymbol& s) {
            const int middle = s.box.center().x();
            const bool among = middle >= group.left() - pitch1 / 2 && middle <= group.right() + pitch2 / 2;
            // A neighbour's box may reach over the first or last dot: a reading of the dots lies
            // mostly over them.
            const int over = std::min(s.box.right(), group.right()) - std::max(s.box.left(), group.left()) + 1;
            return (among && (isDotted(s) || over * 2 >= s.box.width())) ||
                   (isDotted(s) && s.box.left() <= group.right() && s.box.right() >= group.left());
        };
        const auto reading = std::ranges::find_if(symbols, within);
        const auto last = std::find_if(reading, symbols.end(), [&](const LineSymbol& s) { return !within(s); });
        // Punctuation over the dots reads them ("-" for a dot blurred wide). A letter or character
        // there whose box lies on the dots' rows alone slipped off its own mark left of them, and one
        // whose box reaches left onto ink of its own is stretched over them (small text): either
        // stays, before the ellipsis. Any other reads a character the dots are part of.
        const auto letters = [](const LineSymbol& s) {
            return std::ranges::any_of(s.text, [](QChar c) { return c.isLetterOrNumber(); });
        };
        const auto ownInkLeft = [&](const LineSymbol& s) {
            return std::ranges::any_of(marks, [&](const QRect& m) {
                return m.right() < group.left() && m.right() >= s.box.left() && m.height() > b.height();
            });
        };
        const auto stays = [&](const LineSymbol& s) {
            return letters(s) &&
                   ((s.box.top() >= group.top() - 1 && s.box.bottom() <= group.bottom() + 1) || ownInkLeft(s));
        };
        const auto first = std::find_if_not(reading, last, stays);
        if (std::any_of(first, last, letters)) continue;
        const LineSymbol ellipsis{QStringLiteral("…"), group, first != last && first->spaceBefore};
        const auto at = symbols.erase(first, last);
        // Where the dots were dropped, after the last character left of them.
        const auto place = reading != last ? at : std::ranges::find_if(symbols, [&](const LineSymbol& s) {
            return s.box.center().x() > group.center().x();
        });
        symbols.insert(place, ellipsis);
        i += 2;
    }
}

}  // namespace CorrectionSteps

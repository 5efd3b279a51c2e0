#include "Platform/Recognition/Steps/DropRepeatedPunctuation.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/RepeatReadings.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

using RepeatReadings::Runs;
using RepeatReadings::middle;
using RepeatReadings::nearestRun;
using SymbolKinds::isPunctuation;

// A digit read once more from an opening bracket's mark ("(10%)" read "(110%)"): the two boxes hold
// that one mark, which the bracket's glyph fits better than the digit's.
void dropDigitsReadFromBrackets(std::vector<LineSymbol>& symbols, const QImage& line) {
    const QList<QFont>& fonts = ScreenFonts::latin();
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &bracket = symbols[i], &digit = symbols[i + 1];
        if ((bracket.text != u"(" && bracket.text != u"[") || !SymbolKinds::isDigit(digit) || digit.spaceBefore)
            continue;
        const QRect both = bracket.box | digit.box;
        const QRect around = both.adjusted(-1, 0, 1, 0) & line.rect();
        const QList<QRect> marks = inkComponents(line.copy(around), GlyphComparison::inkLevel);
        const auto inBoth = std::ranges::count_if(
            marks, [&](const QRect& m) { return both.contains(m.center().x() + around.left(), both.center().y()); });
        if (inBoth != 1) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, both);
        if (GlyphComparison::difference(mark, bracket.text, fonts) <
            GlyphComparison::difference(mark, digit.text, fonts))
            symbols.erase(symbols.begin() + long(i) + 1);
    }
}

}  // namespace

void dropRepeatedPunctuation(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const Runs runs = GlyphComparison::inkedColumnRuns(line);
    if (runs.empty()) return;
    dropDigitsReadFromBrackets(symbols, line);
    // A punctuation mark is one small mark: two read one after the other from the same one (a comma
    // read "，,") are one reading.
    const int lineHeight = GlyphComparison::inkHeight(line);
    const auto small = [&](size_t run) {
        return GlyphComparison::inkInColumns(line, runs[run]).ink.height() * 2 <= lineHeight;
    };
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &a = symbols[i], &b = symbols[i + 1];
        if (!isPunctuation(a) || !isPunctuation(b) || b.spaceBefore) continue;
        const size_t run = nearestRun(runs, middle(a.box));
        const size_t other = nearestRun(runs, middle(b.box));
        // An ellipsis's box holds its three dots: a mark read from its last one ("…,") is one more, and
        // so is one before it with no ink of its own beside the dots (the first dot read "-…").
        const bool withinFirst = runs[other].first >= a.box.left() && runs[other].second <= a.box.right() + 1;
        const QRect ink = b.text == u"…" ? GlyphComparison::markIn(line, a.box).ink : QRect();
        const bool offFirstDot =
            b.text == u"…" && (ink.isEmpty() || (ink.left() >= b.box.left() && ink.right() <= b.box.right()));
        if ((other == run || withinFirst) && small(other)) {
            // A dot blurred wide reads as a hyphen too ("below-."): the dotted reading stays.
            const bool dash = a.text == u"-" && SymbolKinds::isDotted(b);
            symbols.erase(symbols.begin() + long(i) + (dash ? 0 : 1));
            --i;  // the next mark may be one more
        } else if (offFirstDot) {
            symbols.erase(symbols.begin() + long(i));
            --i;
        }
    }
}

}  // namespace CorrectionSteps

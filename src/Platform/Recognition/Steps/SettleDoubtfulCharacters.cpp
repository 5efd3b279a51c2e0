/*
 * Re-examines the characters marked as doubtful in a line: the line is read again enlarged, and
 * for each doubtful place the nearest character of each new reading competes by how well its glyph
 * fits the ink. The best of them then has to pass `replaces` against the current text. Only texts
 * change, so the indices shared by `symbols` and `doubts` stay valid throughout.
 */
#include "Platform/Recognition/Steps/SettleDoubtfulCharacters.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace CorrectionSteps {
namespace {

using ChineseCharacters::bestFit;
using ChineseCharacters::cellsAround;
using ChineseCharacters::middleOf;
using ChineseCharacters::Fit;
using ChineseCharacters::neighbours;
using ChineseCharacters::replaces;
using SymbolKinds::isIdeograph;

}  // namespace

void settleDoubtfulCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    if (piece.traditional) return;
    const QImage& line = piece.image;
    const QList<QFont>& fonts = piece.fonts;
    const std::vector<bool> doubts = ChineseCharacters::doubtful(symbols, line, fonts);
    // Leaves before the costly extra readings when nothing is in doubt.
    if (std::ranges::none_of(doubts, std::identity{})) return;
    // Read again at one and a half and twice the size.
    constexpr double enlarged[] = {1.5, 2.0};
    // Boxes in these readings are compared with `x` below without scaling, so they must be in the
    // original line's pixels.
    const std::vector<std::vector<LineSymbol>> others = piece.readAround(symbols, doubts, enlarged);
    const int em = GlyphComparison::inkHeight(line);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!doubts[i]) continue;
        const int x = middleOf(s, em);
        const double read = bestFit(line, cellsAround(x, em), s.text, fonts).difference;
        // The other readings' character that fits the mark best.
        Fit alternative;
        QString found;
        for (const std::vector<LineSymbol>& other : others) {
            const auto distance = [&](const LineSymbol& t) { return std::abs(middleOf(t, em) - x); };
            const auto match = std::ranges::min_element(other, {}, distance);
            // Only the nearest character counts, and an empty reading must be caught before
            // `match` is dereferenced. The half is whole pixels: with `em` 15 the limit is 7, so a
            // character 8 away is passed over.
            if (match == other.end() || distance(*match) > em / 2 || match->text == s.text ||
                !isIdeograph(match->text) || neighbours(symbols, i, match->text)) {
                continue;
            }
            const Fit fit = bestFit(line, cellsAround(x, em), match->text, fonts);
            // On a tie the earlier reading's character stays.
            if (fit.difference < alternative.difference) {
                alternative = fit;
                found = match->text;
            }
        }
        if (!found.isEmpty() && replaces(line, symbols, i, read, found, alternative, fonts)) s.text = found;
    }
}

}  // namespace CorrectionSteps

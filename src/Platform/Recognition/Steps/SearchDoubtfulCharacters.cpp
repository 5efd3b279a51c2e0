/*
 * Gives each symbol that unsure picks out a second reading: the common character closest to the
 * ink around its middle, taken if it fits well and replaces accepts it over the present text.
 * Symbols are corrected in place and in order, so later ones are judged with earlier corrections
 * already made.
 */
#include "Platform/Recognition/Steps/SearchDoubtfulCharacters.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"

#include <QFont>
#include <QList>

namespace CorrectionSteps {
namespace {

using ChineseCharacters::bestFit;
using ChineseCharacters::cellsAround;
using ChineseCharacters::middleOf;
using ChineseCharacters::closestCommonCharacter;
using ChineseCharacters::neighbours;
using ChineseCharacters::replaces;
using ChineseCharacters::searchFitsWell;
using ChineseCharacters::unsure;

}  // namespace

void searchDoubtfulCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    if (piece.traditional) return;
    const QImage& line = piece.image;
    const QList<QFont>& fonts = piece.fonts;
    const int em = GlyphComparison::inkHeight(line);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!unsure(symbols, i)) continue;
        const int x = middleOf(s, em);
        const auto [best, found] =
            closestCommonCharacter(line, x, fonts, ChineseCharacters::searchAlike, [](QChar) { return true; });
        if (found.isNull() || neighbours(symbols, i, QString(found))) continue;
        // Measured around the same x as the search, and only once a candidate has passed the
        // checks above.
        const double read = bestFit(line, cellsAround(x, em), s.text, fonts).difference;
        // A smaller difference is a closer fit; only the text changes, the box and spacing stay.
        if (best.difference < searchFitsWell && replaces(line, symbols, i, read, QString(found), best, fonts))
            s.text = QString(found);
    }
}

}  // namespace CorrectionSteps

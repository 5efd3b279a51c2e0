/*
 * Checks each ideograph's current reading against the ink first, and searches the common
 * characters only where that reading misses, changing a symbol's text but not its box.
 */
#include "Platform/Recognition/Steps/ReadSharpCharacters.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {

void readSharpCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    if (piece.traditional || !GlyphComparison::drawnSharp(line)) return;
    const int em = GlyphComparison::inkHeight(line);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!SymbolKinds::isIdeograph(s.text)) continue;
        const int x = ChineseCharacters::middleOf(s, em);
        const ChineseCharacters::Cells cells = ChineseCharacters::cellsAround(x, em);
        if (ChineseCharacters::bestFit(line, cells, s.text, piece.fonts).difference < GlyphComparison::pixelForPixel)
            continue;
        // The filter accepts every character, so only the checks below turn a candidate down.
        const auto [best, found] = ChineseCharacters::closestCommonCharacter(
            line, x, piece.fonts, ChineseCharacters::searchAlike, [](QChar) { return true; });
        // The candidate must pass the same limit the reading just failed; otherwise the engine's
        // text stays.
        if (found.isNull() || best.difference >= GlyphComparison::pixelForPixel ||
            ChineseCharacters::neighbours(symbols, i, QString(found))) {
            continue;
        }
        // Written in place, so the neighbours check for later symbols sees this character.
        s.text = QString(found);
    }
}

}  // namespace CorrectionSteps

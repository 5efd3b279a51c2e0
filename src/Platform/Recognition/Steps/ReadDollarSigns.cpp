#include "Platform/Recognition/Steps/ReadDollarSigns.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// Chinese characters fill most of a square; a mark under two thirds of the line's height wide is
// half-width (a terminal's cell, a proportional font's sign).
constexpr double narrow = 0.65;
// The sign reaches above the capitals and below the baseline: nearly the height of the line's
// Chinese; a part of a character (a stroke group standing apart) is lower.
constexpr double tall = 0.75;
// The sign must fit clearly better than the character squeezed into the mark.
constexpr double clearlyCloser = 0.8;

}  // namespace

void readDollarSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    static const QString sign = QStringLiteral("$");
    const QImage& line = piece.image;
    const int em = GlyphComparison::inkHeight(line);
    for (LineSymbol& symbol : symbols) {
        if (symbol.matched || !SymbolKinds::isIdeograph(symbol.text)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        const bool alone = mark.ink == GlyphComparison::inkBoxIn(line, symbol.box);
        if (mark.image.isNull() || !alone || mark.ink.width() > em * narrow || mark.ink.height() < em * tall) continue;
        const double fit = GlyphComparison::proportionateDifference(mark, sign, ScreenFonts::latin());
        if (fit < GlyphComparison::symbolFitsWell &&
            fit < clearlyCloser * GlyphComparison::difference(mark, symbol.text, piece.fonts))
            symbol.text = sign;
    }
}

}  // namespace CorrectionSteps

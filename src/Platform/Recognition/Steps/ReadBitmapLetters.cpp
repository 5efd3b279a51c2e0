#include "Platform/Recognition/Steps/ReadBitmapLetters.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {

void readBitmapLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    static const QString glyphs = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QImage& line = piece.image;
    for (LineSymbol& symbol : symbols) {
        if (symbol.matched || !SymbolKinds::isLetterOrDigit(symbol) || symbol.text.front().unicode() >= 0x80) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        if (mark.image.isNull() || SymbolKinds::joined(mark, symbol.box)) continue;
        if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, glyphs); !drawn.isNull()) {
            symbol.text = QString(drawn);
        }
    }
}

}  // namespace CorrectionSteps

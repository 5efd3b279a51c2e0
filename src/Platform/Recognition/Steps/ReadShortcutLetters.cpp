#include "Platform/Recognition/Steps/ReadShortcutLetters.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {
namespace {

using SymbolKinds::isKey;
using SymbolKinds::joined;

// The glyph of a font's bitmaps the symbol's mark matches, if it matches one.
void readFromBitmaps(LineSymbol& symbol, const QImage& line) {
    static const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
    if (joined(mark, symbol.box)) return;
    if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, symbol.text + capitals); !drawn.isNull()) {
        symbol.text = drawn;
    }
}

}  // namespace

void readShortcutLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    for (size_t i = 1; i < symbols.size(); ++i) {
        const bool ends = i + 1 == symbols.size() || symbols[i + 1].spaceBefore;
        QString& text = symbols[i].text;
        if (!isKey(symbols[i - 1]) || symbols[i].spaceBefore || !ends || text.size() != 1) continue;
        // The capital its key cap shows (⌘C), however small the font draws it.
        if (text.front().isLower() && text.front().unicode() < 0x80) text = text.toUpper();
        readFromBitmaps(symbols[i], piece.image);
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/DropQuotesBeforeColons.h"

#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {

void dropQuotesBeforeColons(std::vector<LineSymbol>& symbols, const LinePiece&) {
    // A colon's upper dot read once more as a quote before it ("Error':").
    static const QString quotes = QStringLiteral("'`’‘\"”“");
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &quote = symbols[i], &colon = symbols[i + 1];
        const bool onColon = (colon.text == u":" || colon.text == u"：") && quote.box.right() >= colon.box.left() &&
                             quote.box.left() <= colon.box.right();
        // So is a stroke at a Chinese character's left edge after a gap (阝 in a terminal's "4.6G    附件"):
        // the quote's box inside the character's.
        const bool onCharacter = quote.spaceBefore && !colon.spaceBefore && SymbolKinds::isIdeograph(colon.text) &&
                                 quote.box.left() >= colon.box.left() && quote.box.right() <= colon.box.right();
        if (quote.text.size() == 1 && quotes.contains(quote.text) && (onColon || onCharacter)) {
            symbols[i + 1].spaceBefore = quote.spaceBefore;
            symbols.erase(symbols.begin() + long(i));
        }
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/DropQuotesBeforeColons.h"

namespace CorrectionSteps {

void dropQuotesBeforeColons(std::vector<LineSymbol>& symbols, const LinePiece&) {
    // A colon's upper dot read once more as a quote before it ("Error':").
    static const QString quotes = QStringLiteral("'`’‘\"");
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &quote = symbols[i], &colon = symbols[i + 1];
        if (quote.text.size() == 1 && quotes.contains(quote.text) && (colon.text == u":" || colon.text == u"：") &&
            quote.box.right() >= colon.box.left() && quote.box.left() <= colon.box.right()) {
            symbols[i + 1].spaceBefore = quote.spaceBefore;
            symbols.erase(symbols.begin() + long(i));
        }
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/DropReadingsInsideSymbols.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/RepeatReadings.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

namespace CorrectionSteps {
namespace {

using RepeatReadings::middle;
using SymbolKinds::isLetterOrDigit;

}  // namespace

void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    static const QString distinct = QStringLiteral("%&@#");
    const QList<QFont>& fonts = ScreenFonts::latin();
    for (size_t i = 0; i < symbols.size(); ++i) {
        // A copy: erasing readings before it moves the symbol in the list.
        const QString text = symbols[i].text;
        if (text.size() != 1 || !distinct.contains(text)) continue;
        const auto [best, found] = GlyphComparison::placeAround(line, text, fonts, symbols[i].box);
        if (best >= GlyphComparison::symbolFitsWell) continue;
        for (size_t j = symbols.size(); j-- > 0;) {
            const double at = middle(symbols[j].box);
            // The symbol read twice from its halves (125%%) too.
            const bool inside = isLetterOrDigit(symbols[j]) || symbols[j].text == text;
            if (j != i && inside && at > found.left() && at < found.right()) {
                if (j < i) --i;
                symbols.erase(symbols.begin() + long(j));
            }
        }
    }
}

}  // namespace CorrectionSteps

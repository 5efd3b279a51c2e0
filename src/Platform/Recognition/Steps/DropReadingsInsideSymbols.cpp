/*
 * Removes readings taken from parts of a %, &, @ or # in two passes per symbol. The first places
 * the symbol's glyph on the line and drops readings whose middles fall inside it. The second, run
 * even where that placement fits badly, tries the reading directly on either side. Both erase from
 * the same list and keep the index on the symbol, so the outer loop continues after it.
 */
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

void dropReadingsBesideSymbol(std::vector<LineSymbol>& symbols, size_t& i, const QImage& line,
                              const QList<QFont>& fonts) {
    const QString text = symbols[i].text;
    const auto fit = [&](const GlyphComparison::Mark& mark) {
        return GlyphComparison::proportionateDifference(mark, text, fonts);
    };
    for (const bool before : {true, false}) {
        const size_t j = before ? i - 1 : i + 1;
        // With i at 0, j has wrapped round, so that test must come before symbols[j] is read.
        if ((before ? i == 0 || symbols[i].spaceBefore : j >= symbols.size() || symbols[j].spaceBefore) ||
            !isLetterOrDigit(symbols[j]))
            continue;
        const GlyphComparison::Mark both = GlyphComparison::markIn(line, symbols[j].box | symbols[i].box);
        const int at = symbols[j].box.center().x();
        if (fit(both) >= GlyphComparison::symbolFitsWell ||
            fit(both) > fit(GlyphComparison::markIn(line, symbols[i].box)) || at < both.ink.left() ||
            at > both.ink.right())
            continue;
        // The second turn measures against this widened box, so a reading after the symbol is
        // judged together with the ink already taken in.
        symbols[i].box = both.ink;
        symbols.erase(symbols.begin() + long(j));
        if (before) --i;
    }
}

void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    static const QString distinct = QStringLiteral("%&@#");
    const QList<QFont>& fonts = ScreenFonts::latin();
    for (size_t i = 0; i < symbols.size(); ++i) {
        // A copy: erasing readings before it moves the symbol in the list.
        const QString text = symbols[i].text;
        if (text.size() != 1 || !distinct.contains(text)) continue;
        const auto [best, found] = GlyphComparison::placeAround(line, text, fonts, symbols[i].box);
        // Going backwards, an erase shifts only readings already looked at. With both middles
        // inside the glyph, 1009%6 loses the 6 at 5, then the 9 at 3, which moves the % from 4 to
        // 3.
        for (size_t j = symbols.size(); best < GlyphComparison::symbolFitsWell && j-- > 0;) {
            const double at = middle(symbols[j].box);
            // The symbol read twice from its halves (125%%) too.
            const bool inside = isLetterOrDigit(symbols[j]) || symbols[j].text == text;
            if (j != i && inside && at > found.left() && at < found.right()) {
                if (j < i) --i;
                symbols.erase(symbols.begin() + long(j));
            }
        }
        dropReadingsBesideSymbol(symbols, i, line, fonts);
    }
}

}  // namespace CorrectionSteps

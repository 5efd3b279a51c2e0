#include "Platform/Recognition/Steps/DropReadingsInsideSymbols.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/RepeatReadings.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <cmath>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// These symbols' glyphs fit their own marks under 0.2 in the screen fonts; digits and letters run
// together fit them worse.
constexpr double fitsWell = 0.2;

using RepeatReadings::middle;
using SymbolKinds::isLetterOrDigit;

}  // namespace

void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    static const QString distinct = QStringLiteral("%&@#");
    const QList<QFont>& fonts = ScreenFonts::latin();
    for (size_t i = 0; i < symbols.size(); ++i) {
        const LineSymbol& symbol = symbols[i];
        if (symbol.text.size() != 1 || !distinct.contains(symbol.text)) continue;
        // The glyph is as tall as the ink around its box (digits and capitals beside it).
        const QRect around = symbol.box.adjusted(-symbol.box.width(), 0, symbol.box.width(), 0);
        const QRect near = GlyphComparison::inkIn(line, QRect(around.left(), 0, around.width(), line.height())).ink;
        if (near.isEmpty()) continue;
        const int height = near.height();
        double best = 1.0;
        QRect found;
        for (const QFont& font : fonts) {
            const int width = int(std::lround(GlyphComparison::aspectOf(symbol.text, font) * height));
            if (width <= 0) continue;
            for (int x = symbol.box.left() - width; x <= symbol.box.right(); ++x) {
                const GlyphComparison::Mark mark =
                    GlyphComparison::inkIn(line, QRect(x, near.top(), width + 1, height));
                const double d = GlyphComparison::proportionateDifference(mark, symbol.text, {font});
                if (d < best) {
                    best = d;
                    found = mark.ink;
                }
            }
        }
        if (best >= fitsWell) continue;
        for (size_t j = symbols.size(); j-- > 0;) {
            const double at = middle(symbols[j].box);
            if (j != i && isLetterOrDigit(symbols[j]) && at > found.left() && at < found.right()) {
                if (j < i) --i;
                symbols.erase(symbols.begin() + long(j));
            }
        }
    }
}

}  // namespace CorrectionSteps

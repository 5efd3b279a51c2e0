#include "Platform/Recognition/Steps/ReadAtSigns.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// The sign is about as wide as it is tall, over 0.6 of it even in the half-width cells of Chinese
// faces; the slim letters as tall (f, i, l, t) are narrower. The others are left to the comparison.
constexpr double wide = 0.6;
// It reaches from about the capitals' top to the baseline or below it: over 0.6 of the line's ink
// height, and over the small letters (a, e, o, m), which are as wide (by a pixel only in the 6 px
// high Latin of a Ming face's bitmaps).
constexpr double tall = 0.6;
// The sign must fit clearly better than the letter read.
constexpr double clearlyCloser = 0.8;

bool wordCharacter(const LineSymbol& symbol) {
    return SymbolKinds::isLetterOrDigit(symbol) || symbol.text == u"." || symbol.text == u"_";
}

}  // namespace

void readAtSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    static const QString sign = QStringLiteral("@");
    const QImage& line = piece.image;
    const int em = GlyphComparison::inkHeight(line);
    const QList<QFont>& fonts = ScreenFonts::latin();
    // The small letters' usual height, measured once a candidate is found (few lines hold one).
    std::optional<int> smallHeight;
    const auto smallLetterHeight = [&] {
        if (!smallHeight) {
            QList<int> heights;
            for (const LineSymbol& symbol : symbols) {
                if (symbol.text.size() == 1 && SymbolKinds::smallLetters.contains(symbol.text))
                    heights.append(GlyphComparison::markIn(line, symbol.box).ink.height());
            }
            std::ranges::sort(heights);
            smallHeight = heights.isEmpty() ? 0 : heights[heights.size() / 2];
        }
        return *smallHeight;
    };
    for (size_t i = 1; i + 1 < symbols.size(); ++i) {
        LineSymbol& symbol = symbols[i];
        if (!SymbolKinds::isLetterOrDigit(symbol) || symbol.spaceBefore || symbols[i + 1].spaceBefore ||
            !wordCharacter(symbols[i - 1]) || !wordCharacter(symbols[i + 1])) {
            continue;
        }
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        if (mark.image.isNull() || mark.ink.width() < mark.ink.height() * wide || mark.ink.height() < em * tall)
            continue;
        // A mark of its own: it ends before the middles of the neighbours' boxes.
        if (mark.ink.left() <= symbols[i - 1].box.center().x() || mark.ink.right() >= symbols[i + 1].box.center().x())
            continue;
        if (mark.ink.height() <= smallLetterHeight()) continue;
        // Chinese faces draw their Latin letters from bitmaps at small sizes.
        const auto fitOf = [&](const QString& glyph) {
            double best = GlyphComparison::proportionateDifference(mark, glyph, fonts);
            for (const QFont& font : piece.fonts)
                best = std::min(best, GlyphComparison::bitmapDifference(mark, glyph, font));
            return best;
        };
        const double fit = fitOf(sign);
        if (fit < GlyphComparison::symbolFitsWell && fit < clearlyCloser * fitOf(symbol.text)) symbol.text = sign;
    }
}

}  // namespace CorrectionSteps

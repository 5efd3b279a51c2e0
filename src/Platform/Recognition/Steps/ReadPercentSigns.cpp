#include "Platform/Recognition/Steps/ReadPercentSigns.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/Steps/DropReadingsInsideSymbols.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

namespace CorrectionSteps {
namespace {

using SymbolKinds::isDigit;

// Thresholds, each with the reason for its value.
// Before a closing bracket, which stands taller than the digits, and hinted fully (Liberation Serif
// at 16 px on a window) a sign fits its glyph only to about 0.23-0.27, where its rings read as digits
// ("(8496)") fit theirs at 0.6 and worse: so loose a fit is taken only there, and only where the
// digits fit that much worse (small digits of a date fit theirs as loosely).
constexpr double fitsLoosely = 0.3;
constexpr double farBetter = 0.5;

}  // namespace

void readPercentSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    // The rings of a percent sign read as these; a terminal's sign, its rings small and its stroke
    // long, also as an S ("87S", "87s").
    static const QString rings = QStringLiteral("0689Ss");
    const QList<QFont>& fonts = ScreenFonts::latin();
    for (size_t end = 1; end < symbols.size() + 1; ++end) {
        // `end` is one past a number's last digit; a sign read after it already leaves none in it.
        const auto after = [&] { return symbols[end].text.front(); };
        const bool readAsLetter =
            end >= 2 && (symbols[end - 1].text == u"S" || symbols[end - 1].text == u"s") && isDigit(symbols[end - 2]);
        const bool numberEnds =
            (isDigit(symbols[end - 1]) || readAsLetter) &&
            (end == symbols.size() || symbols[end].spaceBefore || (!after().isLetterOrNumber() && after() != u'%'));
        if (!numberEnds) continue;
        for (size_t count = 2; count >= 1; --count) {
            // A digit at least is left before them, none of them apart.
            if (end < count + 1) continue;
            const size_t first = end - count;
            bool candidates = isDigit(symbols[first - 1]) && !symbols[first].spaceBefore;
            QRect box;
            double digitsFit = 0;
            for (size_t k = first; k < end && candidates; ++k) {
                candidates = rings.contains(symbols[k].text) && (k == first || !symbols[k].spaceBefore);
                box |= symbols[k].box;
                const GlyphComparison::Mark mark = GlyphComparison::markIn(piece.image, symbols[k].box);
                digitsFit += GlyphComparison::proportionateDifference(mark, symbols[k].text, fonts) / double(count);
            }
            if (!candidates) continue;
            auto [fit, found] = GlyphComparison::placeAround(piece.image, QStringLiteral("%"), fonts, box);
            // The sign where the digits were read, not beside them.
            bool there = found.center().x() >= box.left() && found.center().x() <= box.right();
            // Their own ink may hold the whole sign where the glyph placed around them drifts onto the
            // digit before (a bracket, taller than the digits, widens the glyph's window).
            const GlyphComparison::Mark own = GlyphComparison::markIn(piece.image, box);
            const double ownFit = GlyphComparison::proportionateDifference(own, QStringLiteral("%"), fonts);
            if (ownFit < GlyphComparison::symbolFitsWell && (ownFit < fit || !there)) {
                fit = ownFit;
                found = own.ink;
                there = true;
            }
            const bool beforeBracket = end < symbols.size() && QStringLiteral(")]）").contains(symbols[end].text);
            const bool fits = fit < GlyphComparison::symbolFitsWell ||
                              (beforeBracket && fit < fitsLoosely && fit < farBetter * digitsFit);
            if (!fits || fit >= digitsFit || !there) continue;
            symbols[first].text = QStringLiteral("%");
            symbols[first].box = found;
            symbols.erase(symbols.begin() + long(first + 1), symbols.begin() + long(end));
            // A ring read beside the readings made the sign too ("(16396)").
            size_t sign = first;
            dropReadingsBesideSymbol(symbols, sign, piece.image, fonts);
            end = sign + 1;
            break;
        }
    }
}

}  // namespace CorrectionSteps

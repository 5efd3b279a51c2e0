#include "Platform/Recognition/Steps/ReadPercentSigns.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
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

double signFit(const QImage& line, const QRect& box, const QList<QFont>& fonts) {
    return GlyphComparison::proportionateDifference(GlyphComparison::markIn(line, box), QStringLiteral("%"), fonts);
}

// A digit read from a ring of a sign read too ("163%", "9%6"), no space between: the ink of the two
// boxes fits the sign closely, no worse than the sign's box alone, and the digit's middle lies on
// it (a digit of the number touching the sign is ink beside it). A digit at least stays before.
void dropRingsBesideSigns(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts) {
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (symbols[i].text != u"%") continue;
        for (const bool before : {true, false}) {
            const size_t ring = before ? i - 1 : i + 1;
            const bool beside =
                before ? i >= 2 && !symbols[i].spaceBefore && isDigit(symbols[i - 2]) && !symbols[ring].spaceBefore
                       : ring < symbols.size() && !symbols[ring].spaceBefore;
            if (!beside || !isDigit(symbols[ring])) continue;
            const QRect both = symbols[ring].box | symbols[i].box;
            const GlyphComparison::Mark sign = GlyphComparison::markIn(line, both);
            const int middle = symbols[ring].box.center().x();
            const double fit = GlyphComparison::proportionateDifference(sign, QStringLiteral("%"), fonts);
            if (fit >= GlyphComparison::symbolFitsWell || fit > signFit(line, symbols[i].box, fonts) ||
                middle < sign.ink.left() || middle > sign.ink.right())
                continue;
            symbols[i].box = sign.ink;
            symbols.erase(symbols.begin() + long(ring));
            if (before) --i;
        }
    }
}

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
            const double ownFit = signFit(piece.image, box, fonts);
            if (ownFit < GlyphComparison::symbolFitsWell && (ownFit < fit || !there)) {
                fit = ownFit;
                found = GlyphComparison::markIn(piece.image, box).ink;
                there = true;
            }
            const bool beforeBracket = end < symbols.size() && QStringLiteral(")]）").contains(symbols[end].text);
            const bool fits = fit < GlyphComparison::symbolFitsWell ||
                              (beforeBracket && fit < fitsLoosely && fit < farBetter * digitsFit);
            if (!fits || fit >= digitsFit || !there) continue;
            symbols[first].text = QStringLiteral("%");
            symbols[first].box = found;
            symbols.erase(symbols.begin() + long(first + 1), symbols.begin() + long(end));
            end = first + 1;
            break;
        }
    }
    dropRingsBesideSigns(symbols, piece.image, fonts);
}

}  // namespace CorrectionSteps

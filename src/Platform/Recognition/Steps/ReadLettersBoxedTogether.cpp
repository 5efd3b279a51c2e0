#include "Platform/Recognition/Steps/ReadLettersBoxedTogether.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cmath>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// The pair must fit the ink as closely as a screen's letters fit their own glyphs at best: thin
// letters beside a serif or a hook fit pairs such as ij up to 0.08.
constexpr double pairFitsWell = 0.07;
// The ink has the pair's proportions within about a sixth: a thin letter's stem (an i without its dot)
// fits ij as closely as a pair fits, at proportions a fifth apart.
constexpr double proportionsAlike = 0.15;
// And far better than the reading alone, which cannot have the ink's width.
constexpr double farBetter = 0.6;

// How far the ink's proportions lie from the glyph's in the nearest font (as a log ratio).
double proportionsApart(const GlyphComparison::Mark& mark, const QString& glyph, const QList<QFont>& fonts) {
    const double ink = double(mark.ink.width()) / mark.ink.height();
    double apart = 1e9;
    for (const QFont& font : fonts) {
        const double aspect = GlyphComparison::aspectOf(glyph, font);
        if (aspect > 0) apart = std::min(apart, std::abs(std::log(ink / aspect)));
    }
    return apart;
}

bool smallLatinLetter(const LineSymbol& s) {
    return s.text.size() == 1 && s.text.front() >= u'a' && s.text.front() <= u'z';
}

}  // namespace

void readLettersBoxedTogether(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QList<QFont>& fonts = ScreenFonts::latin();
    const int em = GlyphComparison::inkHeight(piece.image);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (s.matched || !smallLatinLetter(s)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(piece.image, s.box);
        if (mark.image.isNull()) continue;
        // Ink under a neighbour's box is the neighbour's, read already; a stroke under half the line's
        // height is no letter's whole ink.
        if ((i > 0 && mark.ink.left() <= symbols[i - 1].box.right()) ||
            (i + 1 < symbols.size() && mark.ink.right() >= symbols[i + 1].box.left()) || mark.ink.height() * 2 < em) {
            continue;
        }
        const double alone = GlyphComparison::proportionateDifference(mark, s.text, fonts);
        if (alone < pairFitsWell) continue;
        double best = 1;
        QString pair;
        for (const QChar c : letters) {
            for (const QString& both : {s.text + c, QString(c) + s.text}) {
                const double fit = GlyphComparison::proportionateDifference(mark, both, fonts);
                if (fit < best) {
                    best = fit;
                    pair = both;
                }
            }
        }
        // The ink as wide as two letters, not one with a serif or hook reaching out.
        if (best >= pairFitsWell || best >= farBetter * alone ||
            proportionsApart(mark, pair, fonts) >= std::min(proportionsAlike, proportionsApart(mark, s.text, fonts))) {
            continue;
        }
        // Each takes its half of the ink.
        const int middle = mark.ink.left() + mark.ink.width() / 2;
        LineSymbol second = s;
        s.text = pair.left(1);
        s.box = QRect(QPoint(mark.ink.left(), s.box.top()), QPoint(middle - 1, s.box.bottom()));
        second.text = pair.mid(1);
        second.spaceBefore = false;
        second.box = QRect(QPoint(middle, second.box.top()), QPoint(mark.ink.right(), second.box.bottom()));
        symbols.insert(symbols.begin() + long(i) + 1, second);
        ++i;
    }
}

}  // namespace CorrectionSteps

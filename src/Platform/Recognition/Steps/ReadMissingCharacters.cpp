#include "Platform/Recognition/Steps/ReadMissingCharacters.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <cmath>
#include <cstdlib>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// As well as screens' characters fit their own glyphs.
constexpr double fitsWell = 0.18;
// A reading fitting this closely where the engine put it lies there: on every fixture the wider
// search around such readings changed nothing (from 0.16 a Qt dialog's 篓 at 11–13 px stays
// misread), and it was most of the step's time.
constexpr double fitsInPlace = 0.1;

using ChineseCharacters::bestFit;
using ChineseCharacters::cellsAround;
using ChineseCharacters::middleOf;
using ChineseCharacters::Cells;
using ChineseCharacters::Fit;
using ChineseCharacters::betterBy;
using ChineseCharacters::poorFit;
using ChineseCharacters::unsure;
using SymbolKinds::isIdeograph;

}  // namespace

void readMissingCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const QList<QFont>& fonts = piece.fonts;
    const QString& missing = piece.missing;
    if (missing.isEmpty()) return;
    const int em = GlyphComparison::inkHeight(line);
    // The engine's box may lie half a character off: a reading fitting poorly in the cells holding
    // its box is fitted again in those reaching half a character past it.
    std::vector<Fit> fits(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (!isIdeograph(symbols[i].text)) continue;
        const int x = middleOf(symbols[i], em);
        fits[i] = bestFit(line, cellsAround(x, em), symbols[i].text, fonts);
        if (fits[i].difference >= fitsInPlace)
            fits[i] = bestFit(line, cellsAround(x, em, em / 2), symbols[i].text, fonts);
    }
    // Two readings fitting best on one mark: one of them was read from the ink beside it ("纸篓中"
    // read "纸中中"), the side with room for a character between the mark and the next one read;
    // else the one whose box lies farther from the mark.
    std::vector<bool> displaced(symbols.size(), false);
    const auto roomBetween = [&](size_t a, size_t b) {
        return a < symbols.size() && b < symbols.size() && isIdeograph(symbols[a].text) &&
               isIdeograph(symbols[b].text) && fits[b].cell.left() - fits[a].cell.right() - 1 >= em - 3;
    };
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const QRect shared = fits[i].cell & fits[i + 1].cell;
        if (!isIdeograph(symbols[i].text) || !isIdeograph(symbols[i + 1].text) ||
            shared.width() * 2 < fits[i].cell.width()) {
            continue;
        }
        const int middle = fits[i].cell.center().x();
        const bool first = (i > 0 && roomBetween(i - 1, i)) ||
                           (!roomBetween(i + 1, i + 2) && std::abs(middleOf(symbols[i], em) - middle) >
                                                              std::abs(middleOf(symbols[i + 1], em) - middle));
        displaced[first ? i : i + 1] = true;
    }
    std::vector<double> differences;
    for (const Fit& fit : fits) differences.push_back(fit.difference);
    const double poorly = poorFit(symbols, differences);
    const auto placed = [&](size_t i) {
        return isIdeograph(symbols[i].text) && fits[i].difference < poorly && !displaced[i];
    };
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!isIdeograph(s.text) || placed(i)) continue;
        Fit read = fits[i];
        // Where the reading fits best is no guide when it is another shape: the character lies
        // between the neighbours read right.
        Cells cells{read.cell.left() - 2, read.cell.left() + 2, em - 3, em + 1};
        const int left = i > 0 && placed(i - 1) ? GlyphComparison::inkIn(line, fits[i - 1].cell).ink.right() + 1 : -1;
        const int right = i + 1 < symbols.size() && placed(i + 1)
                              ? GlyphComparison::inkIn(line, fits[i + 1].cell).ink.left() - 1
                              : -1;
        if (left >= 0 && right >= 0 && right - left + 1 >= em - 3 && right - left + 1 <= em + 3) {
            // Within them, leaving out a faint column of either.
            cells = {left, left + 1, right - left - 1, right - left + 1};
        } else if (left >= 0) {
            cells.fromLeft = left;
            cells.toLeft = left + 2;
        } else if (right >= 0) {
            cells.fromLeft = right - em - 2;
            cells.toLeft = right - em + 3;
        }
        // Compared where the missing characters are: a displaced reading's best place is another's.
        const Fit here = bestFit(line, cells, s.text, fonts);
        if (displaced[i] || here.difference < read.difference) read = here;
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(
            line, QRect(cells.fromLeft, 0, (cells.fromWidth + cells.toWidth) / 2, line.height()));
        std::vector<std::pair<double, QChar>> ranked;
        ranked.reserve(size_t(missing.size()));
        for (const QChar c : missing) {
            ranked.emplace_back(GlyphComparison::difference(mark, QString(c), fonts), c);
        }
        const auto [best, found] = ChineseCharacters::closestOf(std::move(ranked), line, cells, fonts);
        // Compared at a few pixels, any complex glyph looks like a part of one.
        const bool fullSize = GlyphComparison::inkIn(line, best.cell).ink.height() * 4 >= em * 3;
        if (fullSize && best.difference < fitsWell &&
            best.difference < betterBy(unsure(symbols, i), read.difference) * read.difference) {
            s.text = QString(found);
        }
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/DropGhostCharacters.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

using ChineseCharacters::bestFit;
using ChineseCharacters::cellsAround;
using ChineseCharacters::middleOf;
using ChineseCharacters::Fit;
using ChineseCharacters::fitsPoorly;
using SymbolKinds::isIdeograph;

}  // namespace

void dropGhostCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const QList<QFont>& fonts = piece.fonts;
    const int em = GlyphComparison::inkHeight(line);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    const auto inkedColumns = [&](int from, int to) {
        int columns = 0;
        for (const auto& [first, last] : runs) columns += std::max(0, std::min(last, to) - std::max(first, from) + 1);
        return columns;
    };
    const auto chinese = [&](size_t j) { return isIdeograph(symbols[j].text) && (j == 0 || !symbols[j].spaceBefore); };
    for (size_t i = 0; i + 2 < symbols.size(); ++i) {
        // Three Chinese readings within a square and a half: one too many for their ink.
        if (!isIdeograph(symbols[i].text) || !chinese(i + 1) || !chinese(i + 2) ||
            (middleOf(symbols[i + 2], em) - middleOf(symbols[i], em)) * 2 >= em * 3) {
            continue;
        }
        std::array<Fit, 3> fits;
        for (size_t k = 0; k < fits.size(); ++k) {
            fits[k] = bestFit(line, cellsAround(middleOf(symbols[i + k], em), em, em / 2), symbols[i + k].text, fonts);
        }
        // The one unlike its glyph wherever it is placed, while the other two fit theirs.
        const auto poor = [](const Fit& fit) { return fit.difference >= fitsPoorly; };
        if (std::ranges::count_if(fits, poor) != 1) continue;
        const size_t k = size_t(std::ranges::find_if(fits, poor) - fits.begin());
        const size_t g = i + k;
        const int middle = middleOf(symbols[g], em);
        // Where a reading's glyph fits best; a reading of something else stands in its box.
        const auto cellOf = [&](size_t j) {
            if (j >= i && j < i + fits.size()) return fits[j - i].cell;
            return isIdeograph(symbols[j].text)
                       ? bestFit(line, cellsAround(middleOf(symbols[j], em), em, em / 2), symbols[j].text, fonts).cell
                       : symbols[j].box;
        };
        // Its place lies in a neighbour's cell, and between that cell and the reading on its other
        // side (or the image's edge) there is no room for ink of its own.
        const auto noRoom = [&](int from, int to) { return inkedColumns(from, to) * 2 < em; };
        const bool afterNeighbour =
            k > 0 && fits[k - 1].cell.contains(middle, 0) &&
            noRoom(fits[k - 1].cell.right() + 1, g + 1 < symbols.size() ? cellOf(g + 1).left() - 1 : line.width() - 1);
        const bool beforeNeighbour = k + 1 < fits.size() && fits[k + 1].cell.contains(middle, 0) &&
                                     noRoom(g > 0 ? cellOf(g - 1).right() + 1 : 0, fits[k + 1].cell.left() - 1);
        if (!afterNeighbour && !beforeNeighbour) continue;
        if (g + 1 < symbols.size() && symbols[g].spaceBefore) symbols[g + 1].spaceBefore = true;
        symbols.erase(symbols.begin() + long(g));
    }
}

}  // namespace CorrectionSteps

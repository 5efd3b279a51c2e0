#include "Platform/Recognition/Steps/ReadUnderscores.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// An underscore is a stroke one or two pixels thick at 11-16 px, at least twice as wide as a letter's
// stem; a dash of a dotted rule or a dot is not that flat.
constexpr int flatness = 3;
// Thicker than an eighth of the line's ink height is a bar of a letter (the foot of an L), not a rule.
constexpr int thicknessShare = 8;

using SymbolKinds::isLetterOrDigit;

}  // namespace

void readUnderscores(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    if (symbols.size() < 2) return;
    const int em = GlyphComparison::inkHeight(line);
    for (const QRect& bar : inkComponents(line, GlyphComparison::inkLevel)) {
        if (bar.width() < flatness * bar.height() || bar.height() > std::max(2, em / thicknessShare)) continue;
        // The readings either side of it, no reading's middle over it (an underline runs under letters).
        const auto after =
            std::ranges::find_if(symbols, [&](const LineSymbol& s) { return s.box.center().x() > bar.left(); });
        if (after == symbols.begin() || after == symbols.end() || after->box.center().x() < bar.right()) continue;
        const LineSymbol& left = *(after - 1);
        if (!isLetterOrDigit(left) || !isLetterOrDigit(*after)) continue;
        // Below the baseline of a neighbour: the bottom of its ink (one of them may have a descender).
        const QRect leftInk = GlyphComparison::markIn(line, left.box).ink;
        const QRect rightInk = GlyphComparison::markIn(line, after->box).ink;
        if (leftInk.isEmpty() || rightInk.isEmpty()) continue;
        if (bar.top() <= std::min(leftInk.bottom(), rightInk.bottom())) continue;
        // A bar as long as a letter or more: shorter is a stray stroke of a neighbour.
        if (bar.width() < std::min(leftInk.width(), rightInk.width())) continue;
        after->spaceBefore = false;
        symbols.insert(after, LineSymbol{QStringLiteral("_"), bar, false});
    }
}

}  // namespace CorrectionSteps

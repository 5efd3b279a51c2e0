#include "Platform/Recognition/Steps/KeepWordSpaces.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>

namespace CorrectionSteps {
namespace {

bool latin(const LineSymbol& symbol) {
    return !symbol.text.isEmpty() && std::ranges::none_of(symbol.text, SymbolKinds::isCjkCharacter);
}

}  // namespace

bool wordGap(const LineSymbol& before, const LineSymbol& after, int em, int letterGap) {
    // Measured on DejaVu Sans, Sans Mono and Liberation Serif at 12–16 px, in parts of the line's ink
    // height: the ink gaps of word spaces 0.31–0.47, those between letters of a word 0.25 at most (a
    // narrow i beside an n in a monospaced face). A j's hook reaching back under the space (0.25)
    // goes unseen. The Latin letters of Chinese fonts stand in cells of their own, their gaps twice
    // the usual: a word space is well over the line's usual gap between letters too.
    const int gap = after.box.left() - before.box.right() - 1;
    return em > 0 && gap * 100 >= em * 28 && gap * 10 >= letterGap * 25;
}

void keepWordSpaces(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const int em = GlyphComparison::inkHeight(piece.image);
    // No space opens a bracket's inside or stands before a mark that ends a phrase.
    static const QString closing = QStringLiteral(".,:;!?)]}%'\"…");
    static const QString opening = QStringLiteral("([{");
    // The usual gap between Latin neighbours the engine put no space between.
    std::vector<int> gaps;
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (!symbols[i].spaceBefore && latin(symbols[i - 1]) && latin(symbols[i]))
            gaps.push_back(symbols[i].box.left() - symbols[i - 1].box.right() - 1);
    }
    std::ranges::nth_element(gaps, gaps.begin() + long(gaps.size() / 2));
    const int letterGap = gaps.empty() ? 0 : gaps[gaps.size() / 2];
    for (size_t i = 1; i < symbols.size(); ++i) {
        LineSymbol &before = symbols[i - 1], &after = symbols[i];
        if (after.spaceBefore || !latin(before) || !latin(after)) continue;
        if (closing.contains(after.text.front()) || opening.contains(before.text.back())) continue;
        after.spaceBefore = wordGap(before, after, em, letterGap);
    }
}

}  // namespace CorrectionSteps

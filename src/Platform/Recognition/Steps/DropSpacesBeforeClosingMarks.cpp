#include "Platform/Recognition/Steps/DropSpacesBeforeClosingMarks.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/Steps/KeepWordSpaces.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace CorrectionSteps {

void dropSpacesBeforeClosingMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    static const QString closing = QStringLiteral(".,:;!?)]}%，。、；：！？）");
    // A cell: the usual step from one character's middle to the next one's, where the engine read no
    // space between them; about 0.55 of the line's ink height where it read none so.
    std::vector<int> steps;
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (!symbols[i].spaceBefore) steps.push_back(symbols[i].box.center().x() - symbols[i - 1].box.center().x());
    }
    std::ranges::nth_element(steps, steps.begin() + long(steps.size() / 2));
    const int cell = steps.empty() ? GlyphComparison::inkHeight(piece.image) * 55 / 100 : steps[steps.size() / 2];
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 1; i < symbols.size(); ++i) {
        LineSymbol& mark = symbols[i];
        if (!mark.spaceBefore || mark.text.size() != 1 || !closing.contains(mark.text)) continue;
        if (runs.empty()) runs = runsAboveBaseline(piece.image);
        // Measured on xterm's DejaVu Sans Mono and Liberation Mono at 12–15 px: the gap before a full
        // stop or a comma in the middle of its cell is about half a cell, a space and the mark's own
        // margin more than one.
        if (inkGap(runs, symbols[i - 1], mark) < cell) mark.spaceBefore = false;
    }
}

}  // namespace CorrectionSteps

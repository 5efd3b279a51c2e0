#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Symbols unlike any letter or digit (% & @ #) are found where their glyph fits the ink best; letters and
// digits read inside that ink are repeat readings of them ("100%" read "1009%6").
void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

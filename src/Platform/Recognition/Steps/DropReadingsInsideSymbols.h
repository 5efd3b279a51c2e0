#pragma once

#include "Platform/Recognition/LinePiece.h"

#include <QFont>
#include <QList>

namespace CorrectionSteps {

// Symbols unlike any letter or digit (% & @ #) are found where their glyph fits the ink best; letters and
// digits read inside that ink are repeat readings of them ("100%" read "1009%6").
void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const LinePiece& piece);

// A letter or digit read beside the symbol at `i`, no space between, from a part of it where the
// glyph placed around it drifts off (in brackets, taller than the digits, its window is too wide:
// "(163%)"): the ink of the two boxes fits the glyph closely, no worse than the symbol's box alone,
// and the reading's middle lies on it (a digit touching the sign is ink beside it). `i` follows the
// symbol.
void dropReadingsBesideSymbol(std::vector<LineSymbol>& symbols, size_t& i, const QImage& line,
                              const QList<QFont>& fonts);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Chinese characters the engine was unsure of, or whose glyph fits their mark much worse than the line's other
// characters fit theirs (`ChineseCharacters::doubtful`), take the character the line read again enlarged has at
// their place when it fits the mark clearly better: as a whole, or, no worse, where the two glyphs differ (偏
// read 编). The model sees other scales differently. Not on Traditional lines.
void settleDoubtfulCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

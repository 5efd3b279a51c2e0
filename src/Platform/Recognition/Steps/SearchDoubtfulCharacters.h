#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Chinese characters the engine was unsure of take the common character whose glyph fits the mark best, when
// it fits well and clearly better than the reading, as a whole or where the two glyphs differ: the model may
// offer the right one at no scale (a lone 剪 of 11 px read 前, 葛 or 聘). Sure readings stay: among thousands of
// glyphs, a simpler one fits their marks better too often where thin strokes faded (用 as 卜). Not on
// Traditional lines.
void searchDoubtfulCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

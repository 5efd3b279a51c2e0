#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A character the engine was sure of may still be a look-alike of the right one (粘 read 箱 at 12 px in a face
// drawn from its bitmaps): where it and a neighbour stand in no word of the model's list and a common character
// whose glyph fits the mark closely makes one of them, that one is taken. Not on Traditional lines (the word
// list is the Simplified model's).
void settleByWords(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

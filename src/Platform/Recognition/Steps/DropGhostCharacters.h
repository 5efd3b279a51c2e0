#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A Chinese character read where no ink of its own stands is a ghost: the engine read a part of its neighbour
// as one more character (了 from the 日 of 晚 in a Kai face). It shows where three readings crowd into a
// square and a half.
void dropGhostCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A letter or digit whose box lies between two marks that the readings before and after it stand on has no
// mark of its own: a repeat reading ("⌘O" read "⌘8O").
void dropReadingsBetweenMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

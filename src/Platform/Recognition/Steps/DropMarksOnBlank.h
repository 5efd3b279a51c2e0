#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A mark of punctuation read apart from the readings on both sides, where no ink at all stands between
// theirs over a square's width or more, is dropped: the engine reads a full-width comma on the blank a
// terminal's tab leaves between two columns (2.7G，图书).
void dropMarksOnBlank(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

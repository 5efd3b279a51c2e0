#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A narrow mark stands in the middle of its cell in monospaced and double-width text (a full stop
// ending a sentence, or in a file name after Latin or Chinese letters), and a full-width one at its
// cell's left: the engine reads the gap before it as a word space. Where the ink gap before a mark that closes a phrase or a file name's stem is
// narrower than a cell, no space stands there.
void dropSpacesBeforeClosingMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

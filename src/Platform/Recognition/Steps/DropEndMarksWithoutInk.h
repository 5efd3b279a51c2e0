#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A mark of punctuation read last after a Chinese character, where no ink reaches past that character's (the
// engine reads a comma past a line's last character, on the blank margin), is dropped.
void dropEndMarksWithoutInk(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Two punctuation marks read one after the other from one small mark ("，," from a comma) are one reading: the
// first stays. So are an opening bracket and a digit read from its mark after it ("(110%)").
void dropRepeatedPunctuation(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

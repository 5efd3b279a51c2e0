#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Two punctuation marks read one after the other from one small mark ("，," from a comma) are one reading: the
// first stays.
void dropRepeatedPunctuation(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Letters whose capital is the small one enlarged (c o s v w x z) take the case their height shows, measured
// against the line's other small and capital letters.
void settleLetterCase(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

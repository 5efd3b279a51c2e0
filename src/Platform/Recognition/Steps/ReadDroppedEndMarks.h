#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A dot on the baseline after the last character that the engine left out is the full stop: "。" after
// Chinese, "." after anything else.
void readDroppedEndMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A small ring ending a line after a Chinese character is the full stop "。", however the engine read it
// ("." "-." "=" "*") or if it dropped it: fonts draw it at the baseline or in the middle of its square.
void readChineseFullStops(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

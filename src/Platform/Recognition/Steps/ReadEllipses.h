#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Three small dots in a row on one height are an ellipsis "…", however they were read (".", "...", "，",
// "：") or if they were dropped.
void readEllipses(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

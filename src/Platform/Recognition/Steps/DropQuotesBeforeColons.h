#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A colon's upper dot read once more as a quote before it ("Error':") is dropped.
void dropQuotesBeforeColons(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

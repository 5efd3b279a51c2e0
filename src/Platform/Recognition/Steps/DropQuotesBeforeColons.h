#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A colon's upper dot read once more as a quote before it ("Error':") is dropped, and so is a quote
// read from the left edge of a Chinese character after a gap.
void dropQuotesBeforeColons(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// The Chinese model reads a lone dollar sign as a Chinese character ("$ git" read as "急 git" or
// "凶 git" in a terminal): where the character's mark is the only ink in its box, as tall as the
// line's characters but under two thirds of a square wide, and the sign fits it well and clearly
// better, it is the sign.
void readDollarSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

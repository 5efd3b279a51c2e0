#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Two letters or digits read from one run of ink that plainly is one of them ("l" read "1L", a dotted zero
// "09") keep the one it is.
void dropRepeatedLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

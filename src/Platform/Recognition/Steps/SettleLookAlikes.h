#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Letters and digits of one shape that the models confuse ("ls -l" read "1s -L", "⌘O" read "⌘0", "⌘S"
// read "⌘5") take the one their mark looks clearly more like in the usual screen fonts (after a key, merely
// more like), or whose bitmap in a font it matches: a digit only beside digits, a letter only away from them.
// Where the mark's shape tells by itself (a zero's free dot, a t's bar, an l's serif), the shape decides.
void settleLookAlikes(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

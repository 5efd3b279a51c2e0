#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// The Chinese model leaves out spaces between Latin words ("foxjumps overthe"): where the ink gap
// between two Latin symbols is as wide as a word space, a space stands there.
void keepWordSpaces(std::vector<LineSymbol>& symbols, const LinePiece& piece);

// Whether the ink gap between two neighbours on a line `em` pixels high, whose letters usually
// stand `letterGap` pixels apart, is a word space.
bool wordGap(const LineSymbol& before, const LineSymbol& after, int em, int letterGap);

}  // namespace CorrectionSteps

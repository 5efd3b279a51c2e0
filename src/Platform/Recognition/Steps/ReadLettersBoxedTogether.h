#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A letter whose box holds the ink of two letters, the engine reading one of them ("full" read
// "fl": the f boxed over the u, one l over both) reads both.
void readLettersBoxedTogether(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

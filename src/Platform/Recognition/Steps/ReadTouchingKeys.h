#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Key symbols touching a neighbour, where the engine's box (or two boxes together) holds a mark far more like a
// key than like what was read: single boxes first, so a pair never swallows a neighbour of a symbol.
void readTouchingKeys(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

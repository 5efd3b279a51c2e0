#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A flat bar below the baseline between two letters or digits, on which nothing was read, is an
// underscore: the models take the one of a file name (photos_0612.zip) for a space.
void readUnderscores(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

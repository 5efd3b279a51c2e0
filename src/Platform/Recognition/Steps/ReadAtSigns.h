#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// The models read an address's at sign as a letter ("zhang.weiBexample.com", "weiGexample",
// "weilexample"): where a letter inside a word stands on a mark of its own, not slim and taller than
// the small letters, and the sign fits that mark well and clearly better, it is the sign.
void readAtSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

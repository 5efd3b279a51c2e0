#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Marks read as one of a pair of look-alike punctuation marks ("：" "；", "，" "。") become the one they
// look more like; so does a comma read where a Chinese full stop stands, and one without a tail inside a
// word (photos_0612,zip).
void settlePunctuation(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

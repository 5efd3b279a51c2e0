#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A number's last one or two digits read from a percent sign (125% read as 12596 or 1259): where the
// sign's glyph fits their ink closely, and better than the digits themselves, they are the sign.
void readPercentSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

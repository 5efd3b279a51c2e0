#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A bar standing over a dot, read as a bar alone (1, l, I, |), is an exclamation mark: "！" after
// Chinese (谢谢！ read as 谢谢1), "!" after anything else.
void readExclamationMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

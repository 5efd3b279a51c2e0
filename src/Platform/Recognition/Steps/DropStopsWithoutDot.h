#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A "." read where no dot of its own stands (its box slipped onto a letter, or onto the dots of an ellipsis)
// is dropped; so is a "," read so but for after Chinese (另存为…,Ctrl).
void dropStopsWithoutDot(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

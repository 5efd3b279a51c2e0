#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A "." or "," read where no dot of its own stands (its box slipped onto a letter, or onto the dots of an
// ellipsis: 另存为…,Ctrl) is dropped.
void dropStopsWithoutDot(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

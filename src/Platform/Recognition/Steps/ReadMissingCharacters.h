#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Chinese characters read from a mark that one of the common characters the model has no output for fits
// clearly better become that one ("篓" of 废纸篓 read "签", as sure of it as of any).
void readMissingCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

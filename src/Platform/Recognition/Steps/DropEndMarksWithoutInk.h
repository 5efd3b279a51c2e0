#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A mark of punctuation read last after a Chinese character (or a full-width one after a letter or digit),
// where no ink reaches past that character's (the engine reads a comma past a line's last character, on
// the blank margin: 我们出发，, Ctrl+Shift+W，), is dropped.
void dropEndMarksWithoutInk(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// On a line drawn sharp (without anti-aliasing), Chinese characters whose glyph drawn sharp does not
// match their mark take the common character whose glyph does, pixel for pixel, however sure the
// engine was: sharp text of 11–15 px loses and merges strokes where hinting puts them on the pixels,
// and the model reads those marks as other characters at 90–100 (Zen Hei's 闭 of 11 px read 问). A
// match that close is found only for the glyph drawn. Not on Traditional lines.
void readSharpCharacters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

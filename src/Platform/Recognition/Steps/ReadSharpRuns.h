#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// On a line drawn sharp (without anti-aliasing), Chinese text is walked cell by cell at its font's
// full-width advance: where a reading's glyph drawn sharp matches its ink pixel for pixel, the text's
// font, size and place are known, and each cell before and after it takes the character or full-width
// mark whose glyph, drawn the same way, matches its pixels. Sharp text of 11–15 px loses and merges
// strokes where hinting puts them on the pixels: the model reads such characters as others, sure of
// them, or splits one into two pieces read as letters and marks, or places its boxes a few pixels off
// (Zen Hei's 删除 of 11 px read 册广). Not on Traditional lines.
void readSharpRuns(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

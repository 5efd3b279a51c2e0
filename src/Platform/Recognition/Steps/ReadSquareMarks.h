#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A piece read as Latin letters, digits or marks whose ink is one square mark, as a Chinese character's is,
// becomes the common character whose glyph fits it well and clearly better than the reading's glyphs and any
// other Latin one fit it (a lone 剪 of 11 px read ":2", sure of it). Not on Traditional lines.
void readSquareMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A shortcut's letter (one symbol right after a key, ending its piece) is the capital its key cap shows, or
// the glyph of a Chinese font's bitmaps it matches pixel for pixel (⇧⌘A read ⇧⌘上).
void readShortcutLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Small Chinese faces draw their Latin letters and digits from bitmaps, which the models misread
// ("836 KB" read "S36 HB", "OK" read "OE", "below" read "belom"): a letter or digit whose mark is one
// glyph's bitmap pixel for pixel, and no other's, is that glyph.
void readBitmapLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

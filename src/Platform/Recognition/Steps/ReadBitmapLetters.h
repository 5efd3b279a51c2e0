#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Small Chinese faces draw their Latin letters and digits from bitmaps, which the models misread
// ("836 KB" read "836 HB", "1.1 MB" read "1.1 NB", "磁盘 D:" read "磁盘 0:"): a letter or digit whose
// mark is one glyph's bitmap pixel for pixel, and no other's, is that glyph, as is a Chinese character
// whose mark is a digit's ("4.7" read "4.了"). So are the letters of a word boxed over each other, a
// word left out after the last reading, mark by mark, and the brackets and percent sign around a
// number read as other marks ("(69%)" read "【69对").
void readBitmapLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece);

// Draws the bitmaps the step compares marks with, the same for every line, ahead of the first.
void prepareBitmapLetters();

}  // namespace CorrectionSteps

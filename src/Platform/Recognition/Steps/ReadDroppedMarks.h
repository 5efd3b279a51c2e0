#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A comma, colon or full stop inside Latin text that the engine left out ("1204 failed", "Error
// file", "zhang wei@"): a small mark standing wholly between two readings' boxes, its shape telling
// which (two dots one above the other, a dot with a tail below the baseline, a dot on it). A dot
// only before a letter or digit (a file name's, a number's, also after Chinese: "记录.txt"); a
// comma or colon never beside Chinese, whose strokes' dots stand apart too.
void readDroppedMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A shortcut written out (Ctrl+Shift+W) reads as one: its modifier names in their spelling (CtrI, ctrl,
// Shi人 read from Ctrl, Shift), the "+" after one a plus (not 十), and the key after the last "+" a
// capital, a digit or a Latin letter read as Chinese (帘 read from W) the Latin glyph nearest its mark.
void settleShortcutKeys(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// Key symbols (⌘⇧⌥⌃, which the models have no characters for) standing apart from their neighbours, found
// from the ink whatever the engine made of them: read as other characters, split in two, taken into the next
// letter's box or dropped.
void readSeparateKeys(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

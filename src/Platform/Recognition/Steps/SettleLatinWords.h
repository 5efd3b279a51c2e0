#pragma once

#include "Platform/Recognition/LinePiece.h"

namespace CorrectionSteps {

// A word of Latin letters that no word list holds becomes the one word a look-alike reading makes of it,
// where the models cannot tell the two apart by the ink: rn drawn as m ("hornet" read "hormet", the two
// drawn pixel for pixel alike in Liberation Serif at 16 px), an l without a dot read as an i at a word's
// start ("lizard" read "iizard"), a small letter read as its capital of the same shape inside a word
// ("dwell" read "dWell"), a v read as w in small type ("fiver" read "fiwer").
void settleLatinWords(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace CorrectionSteps

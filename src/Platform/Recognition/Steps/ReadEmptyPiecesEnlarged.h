#pragma once

#include "Platform/Recognition/LineReading.h"

namespace CorrectionSteps {

// A piece read as nothing read again twice as large: a lone character far smaller than the model's
// input (one of 11 px) may come out as nothing, and is found enlarged. One still read as nothing is
// read at half its size: large text (a phone's name, 「李雷」 at 30 px and more) may come out as nothing
// at its own size and larger.
void readEmptyPiecesEnlarged(LineReading& line);

}  // namespace CorrectionSteps

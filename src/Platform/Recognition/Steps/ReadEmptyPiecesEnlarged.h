#pragma once

#include "Platform/Recognition/LineReading.h"

namespace CorrectionSteps {

// A piece read as nothing read again twice as large: a lone character far smaller than the model's
// input (one of 11 px) may come out as nothing, and is found enlarged.
void readEmptyPiecesEnlarged(LineReading& line);

}  // namespace CorrectionSteps

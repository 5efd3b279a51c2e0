#pragma once

#include "Platform/Recognition/LineReading.h"

namespace CorrectionSteps {

// Punctuation as wide as the script it stands in: full width after a Chinese character, as Chinese
// is written (the models read some of it as the ASCII forms), and half width between Latin letters
// or digits ("1204， failed" read from "1204, failed"), where the Chinese model reads it full width.
void settlePunctuationWidth(LineReading& line);

}  // namespace CorrectionSteps

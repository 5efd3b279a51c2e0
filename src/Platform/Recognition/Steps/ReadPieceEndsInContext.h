#pragma once

#include "Platform/Recognition/LineReading.h"

namespace CorrectionSteps {

// The Chinese model reads the end of its image worse than the rest: a Latin word there as Chinese
// ("Shift" as "Shi代"), a mark there not at all; with the next piece's first characters after it, as
// it is. So a piece ending in Latin letters with a Chinese reading stuck to them has that word read
// again with a character and a half of context either side, the next piece's included; so does the
// end of one whose last mark went unread, what is read on that mark added. The line's last piece has
// no next one: its end is read enlarged, which the model sees small marks in better.
void readPieceEndsInContext(LineReading& line);

}  // namespace CorrectionSteps

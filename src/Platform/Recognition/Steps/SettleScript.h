#pragma once

#include "Platform/Recognition/LineReading.h"

namespace CorrectionSteps {

// The Simplified model reads Traditional text as Simplified characters it looks like. The piece with
// the most Chinese is read by the Traditional model too; where its characters fit the ink clearly
// better by script, the whole line is Traditional and its Chinese pieces are read so. Where the two
// readings differ by a misreading rather than the script, the better fitting character is taken.
void settleScript(LineReading& line);

}  // namespace CorrectionSteps

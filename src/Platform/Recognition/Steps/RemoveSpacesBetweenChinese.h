#pragma once

#include "Platform/Recognition/LineReading.h"

namespace CorrectionSteps {

// The engine puts a space between every two Chinese characters (its words are single characters),
// and the pieces of a line are joined by one: no space stands between two CJK characters, before
// a full-width closing mark or after a full-width opening one (whatever stands beside it), nor
// between a Chinese character and a curly quote. Characters of one piece set far apart are cells
// of a table's row, and keep the space between them.
void removeSpacesBetweenChinese(LineReading& line);

}  // namespace CorrectionSteps

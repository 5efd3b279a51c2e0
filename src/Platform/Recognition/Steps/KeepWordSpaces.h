#pragma once

#include "Platform/Recognition/LinePiece.h"

#include <utility>
#include <vector>

namespace CorrectionSteps {

// The Chinese model leaves out spaces between Latin words ("foxjumps overthe"): where the ink gap
// between two Latin symbols is as wide as a word space, a space stands there; in monospaced type,
// where a whole cell stands empty. It puts spaces beside an underscore that joins two words
// ("readme _first"): those stand only where the gap is as wide.
void keepWordSpaces(std::vector<LineSymbol>& symbols, const LinePiece& piece);

// The runs of inked columns of the line above its baseline: a descender reaching back under the
// space before it (the hook of a j, "fox jumps") leaves the gap open.
std::vector<std::pair<int, int>> runsAboveBaseline(const QImage& line);

// The widest run of empty columns between two neighbours, given the line's runsAboveBaseline; 0
// where their ink touches. The engine's boxes are too rough for it: they
// overlap their neighbours or stop short of their ink ("over the" boxed 3 px apart around 5 px).
int inkGap(const std::vector<std::pair<int, int>>& runs, const LineSymbol& before, const LineSymbol& after);

// Whether an ink gap of `gap` pixels between two neighbours on a line `em` pixels high, whose
// letters usually stand `letterGap` pixels apart, is a word space.
bool wordGap(int gap, int em, int letterGap);

}  // namespace CorrectionSteps

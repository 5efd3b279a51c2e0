#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QImage>

#include <vector>

// The language models read one mark twice when their boxes slip off the ink ("100%" read "1009%6",
// "full." read "fullL.", "⌘O" read "⌘8O"). These rules find such repeat readings from the ink of the
// line image (dark text on white) and drop them.
namespace RepeatReadings {

// A letter or digit whose box lies between two marks that the readings before and after it stand
// on: it has no mark of its own.
void dropReadingsBetweenMarks(std::vector<LineSymbol>& symbols, const QImage& line);

// Two letters or digits read from one run of ink that plainly is one of them ("l" read "1L", a dotted
// zero "09") keep the one it is; two punctuation marks read from one small mark ("，," from a comma)
// keep the first.
void dropReadingsOfOneMark(std::vector<LineSymbol>& symbols, const QImage& line);

// Symbols unlike any letter or digit (% & @ #) are found where their glyph fits the ink best;
// letters and digits read inside that ink are repeat readings of them.
void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const QImage& line);

}  // namespace RepeatReadings

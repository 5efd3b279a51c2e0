#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

// The language models read one mark twice when their boxes slip off the ink ("100%" read "1009%6",
// "full." read "fullL.", "⌘O" read "⌘8O"). What the steps dropping such repeat readings measure of
// the ink of the line image (dark text on white).
namespace RepeatReadings {

// Runs of inked columns, [first, last] (GlyphComparison::inkedColumnRuns).
using Runs = std::vector<std::pair<int, int>>;

inline double middle(const QRect& box) { return (box.left() + box.right()) / 2.0; }

// Whether the word around a reading (no space, no Chinese between) holds more readings than runs of
// ink: the boxes of a word may all lie a few pixels off, so their places alone are no sign.
bool crowded(const std::vector<LineSymbol>& symbols, size_t i, const Runs& runs);

// How unlike the text the ink of the run is.
double runDifference(const QImage& line, const std::pair<int, int>& run, const QString& text);

// Whether a run is plainly one reading rather than the pair it is part of, by their differences:
// letters run together fit as a pair.
bool plainlyOne(double one, double pair);

// The run of inked columns nearest to x.
size_t nearestRun(const Runs& runs, double x);

}  // namespace RepeatReadings

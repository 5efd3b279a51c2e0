#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Finds the lines of text on a screenshot, in reading order, without reading them: marks, on a grey
// image, the pixels with a strong edge (text of any colour on any flat ground), drops frames and
// rules, and cuts the rest into lines. Text on one baseline is one line however wide its gaps;
// columns (an empty gutter running down through several lines that have text on both sides) are
// read one after the other, left first; everything else top to bottom.
namespace TextLineFinder {

// A line and the boxes of the marks it is made of (connected strokes: a letter, a character or a
// part of one), frames and pictures left out.
struct InkLine {
    QRect box;
    QList<QRect> marks;
};

QList<QRect> findLines(const QImage& grey);
QList<InkLine> findInkLines(const QImage& grey);

// A line cut at its word gaps into pieces about `longest` line heights wide at most (a piece
// without such a gap stays whole), left to right: reading a very long line at once takes memory in
// proportion to its length.
QList<QRect> pieces(const QImage& grey, const QRect& line, int longest);

}  // namespace TextLineFinder

#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// Shape measures of one mark in a line image (dark text on white): they tell apart symbols a few
// pixels tall that the glyph comparison finds about as like each other as like their references.
namespace MarkShape {

// How far the ink in the box is from its mirror image, flipped left to right (Qt::Horizontal) or top
// to bottom: 0 for a symmetric mark, 1 where the mirror image has ink only where the mark has none.
// The mirror's axis may lie half a pixel off the box's middle: hinting moves a stroke by a pixel.
double asymmetry(const QImage& line, const QRect& ink, Qt::Orientation flip);

// Whether the box's middle pixels (two a side where it is even) are on average lighter than halfway
// between its darkest ink and white.
bool openMiddle(const QImage& line, const QRect& ink);

// Whether the mark is one upright stem with a bar off it below its top (t), or not: one with a serif
// to the left at its top and no ink right of it in its upper half (l); nothing when the shape does
// not tell (a bare bar may be either).
std::optional<bool> crossedStem(const QImage& line, const QRect& ink);

// The light regions the ink in the box closes in (the counter of "o", the loops of ⌘).
QList<QRect> holes(const QImage& line, const QRect& ink);

// The marks of a line (ink components) that can be full stops: small (a third of the tallest mark at
// most, or `share`), about as wide as high, on the baseline, with nothing above or below them (not
// part of ":", ";", "i", "!").
QList<QRect> stopDots(const QList<QRect>& marks, int share = 3);

}  // namespace MarkShape

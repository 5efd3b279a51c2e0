#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// How unlike a drawn glyph is the mark in a box of a line image (dark text on white): both cut to
// their ink and brought to one size, then compared pixel by pixel. 0 is the same, 1 the opposite.
// Tells apart readings the language models cannot (a Simplified character and its Traditional form,
// key symbols the models lack).
namespace GlyphComparison {

// The marks whose middle lies in the box (a reading's boxes are rough: they may hold part of a
// neighbour, or miss part of their own mark), prepared for comparing; null without such marks.
QImage markIn(const QImage& line, const QRect& box);

double difference(const QImage& mark, const QString& glyph, const QFont& font);

}  // namespace GlyphComparison

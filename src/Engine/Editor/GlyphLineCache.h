#pragma once

#include "Engine/Editor/AnnotationFonts.h"

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QString>

#include <memory>

class QPainter;

// One line of text shaped once: its glyphs (fallback fonts included), metrics and outline, with the
// start of its baseline at (0, 0).
struct GlyphLine {
    QList<QGlyphRun> runs;
    double width = 0;  // advance, as the text box measuring counts it
    double ascent = 0;
    double descent = 0;
    QPainterPath outline;
};

// Shaping is the costly part of drawing texts every frame: shaped lines are kept here, keyed on the
// face, the size and the text.
namespace GlyphLineCache {

std::shared_ptr<const GlyphLine> line(AnnotationTypeface face, double pixelSize, const QString& text);

// Draws the glyphs with the painter's pen colour, the baseline starting at `baseline`.
void draw(QPainter& painter, const GlyphLine& line, QPointF baseline);

}  // namespace GlyphLineCache

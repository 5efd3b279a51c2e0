#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// Draws the glyphs marks are compared with, all on one thread that lives as long as the program.
// Qt sets a font up anew for each size on each thread that draws with it (over a millisecond each,
// through fontconfig), and the readers' threads end with their work: a new text's reading spent more
// time setting fonts up than drawing. Here each size is set up once and kept.
namespace GlyphPainter {

// The most entries a cache of drawn glyphs keeps before it starts again: the characters of a few
// screens.
constexpr int keptGlyphs = 20000;

// The glyph in black on white, centred in an image about twice its size; drawn on the calling
// thread under a DrawingHere and once the program is closing.
QImage drawn(const QString& glyph, const QFont& font, int pixelSize);

// While one stands, glyphs drawn on its thread are drawn there: for work drawing many glyphs once on a
// thread of its own, whose fonts and their caches go when it ends.
class DrawingHere {
public:
    DrawingHere();
    ~DrawingHere();
    DrawingHere(const DrawingHere&) = delete;
    DrawingHere& operator=(const DrawingHere&) = delete;

private:
    const bool before_;
};

}  // namespace GlyphPainter

#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

// How unlike a drawn glyph is the mark in a box of a line image (dark text on white): both cut to
// their ink and brought to one size, then compared pixel by pixel. 0 is the same, 1 the opposite.
// Tells apart readings the language models cannot (a Simplified character and its Traditional form,
// key symbols the models lack).
namespace GlyphComparison {

// Pixels darker than this are ink.
constexpr int inkLevel = 160;

// The pixel sizes glyphs are drawn at to be compared: a glyph's ink size is taken at the largest.
constexpr int smallestSize = 6;
constexpr int largestSize = 48;

// A mark drawn from the glyph the way the reference is drawn (a font's bitmap, or its outline drawn
// sharp) fits it at 0.00; smooth text fits the same glyph's bitmap at 0.04 at best.
constexpr double pixelForPixel = 0.03;

// Symbols' glyphs (%, $, @, keys) fit their own marks on screens under this in the screen fonts;
// letters and digits run together fit them worse.
constexpr double symbolFitsWell = 0.2;

struct Mark {
    QImage image;  // the ink brought to the compared size; null without ink
    QRect ink;     // in the line image
};

// The marks whose middle lies in the box (a reading's boxes are rough: they may hold part of a
// neighbour, or miss part of their own mark), prepared for comparing.
Mark markIn(const QImage& line, const QRect& box);

// The ink inside a cell of the line, whatever it belongs to: for characters of one width whose
// marks touch their neighbours (small Chinese text).
Mark inkIn(const QImage& line, const QRect& cell);

// The box of that ink in the line (what inkIn's mark is made from alone); empty without ink.
QRect inkBoxIn(const QImage& line, const QRect& cell);

// The height from the line's topmost inked row to its lowest: about the height of its Chinese
// characters (the engines' boxes may be too low). 0 for a line without ink.
int inkHeight(const QImage& line);

// The row of the line's baseline: the lowest inked half as much as the most inked one (below it
// stand only descenders and tails, a few columns each).
int baseline(const QImage& line);

// The runs of inked columns of the line, [first, last], left to right: marks apart from their
// neighbours by at least one empty column.
std::vector<std::pair<int, int>> inkedColumnRuns(const QImage& line);

// The inked column runs of the ink's lower half, above its bottom sixth: the bars of letters below an
// f's crossbar (an f alone has one, an f run together with an i two).
std::vector<std::pair<int, int>> barsInLowerHalf(const QImage& line, const QRect& ink);

// The ink in a run of columns [first, last] of the line, all rows.
Mark inkInColumns(const QImage& line, const std::pair<int, int>& run);

// The columns a character of one square's width centred near x takes: the run of inked column
// groups (split by empty columns) from over half to about `em` wide whose middle is nearest x,
// within half a square. The engines' boxes are too rough for comparing glyphs: they may hold half
// a character, stand a few pixels aside or stretch over the next.
QRect cellAround(const QImage& line, int x, int em);

// The glyph is drawn at the size that gives it the mark's height, so that it is blurred and
// thickened as much as the screen's text; the screen's renderer still differs.
double difference(const Mark& mark, const QString& glyph, const QFont& font);

// As `difference`, the glyph drawn from the font's own bitmaps for small sizes, the one of the mark's
// height (AR PL UMing carries 5 px wide Latin letters for 11-16 px, which ImageMagick and Pango draw
// crisp, unlike its outlines); 1 where the font carries none.
double bitmapDifference(const Mark& mark, const QString& glyph, const QFont& font);

// Whether the line's text is drawn sharp (without anti-aliasing): its ink and ground with little grey
// between them.
bool drawnSharp(const QImage& line);

// As `difference`, the glyph drawn sharp from the font at the pixel sizes that give it the mark's
// height: text drawn sharp at small sizes breaks and merges strokes where the font's hinting puts them
// on the pixels, unlike the smooth glyph (Zen Hei's 开 of 11 px drawn as two bars). 1 where no size
// gives the mark's height.
double sharpDifference(const Mark& mark, const QString& glyph, const QFont& font);

// Of the glyphs, the one that a Chinese screen font's bitmaps draw as the mark, pixel for pixel; null
// where none or several do (or the mark is anti-aliased). The engine misreads text drawn from them.
QChar drawnFromBitmaps(const QImage& line, const Mark& mark, const QString& glyphs);

// Draws what drawnFromBitmaps compares marks with for the glyphs (their bitmaps in the Chinese screen
// fonts), which the first comparison would otherwise wait for.
void prepareBitmaps(const QString& glyphs);

// As `difference`, the glyph also drawn a pixel taller and shorter: hinting places a complex
// glyph's strokes apart at each size, and the screen's size may give its ink another height.
double differenceNearSize(const Mark& mark, const QString& glyph, const QFont& font);

// How unlike each of two glyphs the mark is where the glyphs differ from each other: characters
// alike but for one part (偏 and 编) are told apart by that part, which the whole glyph's difference
// dilutes. Both 0 where the glyphs do not differ.
std::pair<double, double> differencesWhereUnlike(const Mark& mark, const QString& first, const QString& second,
                                                 const QFont& font);

// The `count` glyphs of `glyphs` whose coarse shape in the font (ink densities over a few squares,
// and proportions) is nearest the mark's, nearest first: a cheap first pass over many glyphs,
// the few found then compared closely.
QString nearestGlyphs(const Mark& mark, const QString& glyphs, const QFont& font, int count);

// Works out the coarse shapes nearestGlyphs ranks the glyphs by in the font (drawn smooth), which the
// first search would otherwise wait for.
void prepareNearestGlyphs(const QString& glyphs, const QFont& font);

// As `nearestGlyphs`, the glyphs drawn sharp at the pixel size that gives a full square's glyph the
// line's ink height `em`: the shapes of text drawn sharp at small sizes, strokes lost and merged.
QString nearestSharpGlyphs(const Mark& mark, const QString& glyphs, const QFont& font, int count, int em);

// Draws what `difference` compares a mark of that ink height with for each of the glyphs in the font,
// which the first comparison would otherwise wait for.
void prepareReferences(const QString& glyphs, const QFont& font, int height);

// Width over height of the glyph's ink in the font; 0 without ink.
double aspectOf(const QString& glyph, const QFont& font);

// The least difference over several fonts: text drawn by an unknown renderer in an unknown font.
double difference(const Mark& mark, const QString& glyph, const QList<QFont>& fonts);

// The least difference over the fonts whose glyph has the mark's proportions (the comparison itself
// brings both to one square, so a wide run of letters could pass for a key, two bars for an L); 1
// where none has. `proportionWeight` adds how far the proportions are apart (as a log ratio), for
// glyphs told apart mostly by their width (0 and O).
double proportionateDifference(const Mark& mark, const QString& glyph, const QList<QFont>& fonts,
                               double proportionWeight = 0);

// Where the glyph fits the line's ink best: a window as wide as the glyph at the height of the ink
// around the box (the digits and capitals beside it), in each font, its left edge from a glyph's width
// before the box to the box's right edge (an engine's box may hold any part of the mark).
struct Placement {
    double difference = 1.0;
    QRect ink;  // the ink the glyph fits best
};
Placement placeAround(const QImage& line, const QString& glyph, const QList<QFont>& fonts, const QRect& box);

}  // namespace GlyphComparison

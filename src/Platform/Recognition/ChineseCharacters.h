#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QChar>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Chinese characters of a line compared with glyphs: each in the cell of about a character's width
// its glyph fits best (characters of small text touch their neighbours, and the engine's boxes lie
// a few pixels off), in the fonts screens draw Chinese in, from their outlines or their bitmaps.
namespace ChineseCharacters {

// The characters in most common use: GB2312's first level, 3,755.
const QString& commonCharacters();

// The characters in most common use that `known` says the model lacks.
QString commonCharactersMissing(const std::function<bool(const QString&)>& known);

// The fonts to compare the line's marks with: of the screens' Chinese fonts (their Simplified forms),
// the one whose glyphs fit the characters the engine was sure of best; all of them where it was
// sure of none (a character alone in its piece never counts as sure: misread, it would pick the
// font its misreading fits).
QList<QFont> fontsOf(const std::vector<LineSymbol>& symbols, const QImage& line);

// Whether the engine was unsure of the i-th symbol, a Chinese character it read (a misreading at
// small sizes rather than the other script or a rare character). One alone in its piece counts as
// unsure: the model's confidence comes from the characters around it too (a lone 剪 of 11 px read
// 前 at 97).
bool unsure(const std::vector<LineSymbol>& symbols, size_t i);

struct Fit {
    double difference = 1.0;
    QRect cell;
};

// Cells of about a character's width to try: lefts and widths, both inclusive.
struct Cells {
    int fromLeft, toLeft;
    int fromWidth, toWidth;
};

// The cells holding x, and those reaching `slack` pixels past it either way.
inline Cells cellsAround(int x, int em, int slack = 0) { return {x - em + 2 - slack, x - 1 + slack, em - 3, em + 1}; }

// The cell the glyph fits best, in whichever of the fonts.
Fit bestFit(const QImage& line, const Cells& cells, const QString& glyph, const QList<QFont>& fonts);

// A box far wider than a character is stretched over the next ones; its left side still stands
// where the character begins.
int middleOf(const LineSymbol& s, int em);

// A mark the reading fits about as well as screens' characters fit their own glyphs is no other
// character.
constexpr double fitsPoorly = 0.2;

// The best of thousands of glyphs fits any mark somewhat: it must fit closer than one character
// compared alone needs to (ReadMissingCharacters).
constexpr double searchFitsWell = 0.16;
// The glyphs of each font whose coarse shape is nearest the mark that a search fits closely: the
// right one is among the first six of thousands (GlyphComparisonTest).
constexpr int searchAlike = 6;

// Another character takes the reading's place when it fits the mark clearly better; much better
// where the reading is as likely as can be: the model sure of it, and it fitting the mark as well
// as screens' characters fit their own glyphs.
double betterBy(bool unsure, double difference);

// Whether another character, fitting the mark as `alternative` does, replaces the i-th reading
// fitting it by `read`: clearly better as a whole, or, no worse, clearly better where the two
// glyphs differ (characters alike but for a part: 偏 and 编).
bool replaces(const QImage& line, const std::vector<LineSymbol>& symbols, size_t i, double read, const QString& other,
              const Fit& alternative, const QList<QFont>& fonts);

// Whether a symbol near the i-th (a mark of punctuation may lie between) reads `text`: where an
// alternative for the i-th is that, it was found on the neighbour's mark.
bool neighbours(const std::vector<LineSymbol>& symbols, size_t i, const QString& text);

// How unlike its glyph a mark is when its reading is no better a guess than another character's:
// drawn as the references are (the same font and hinting), a line's characters fit them far better
// than screens' characters usually do, so a reading unlike its mark by much more than the line's
// other characters are is another character too. `differences` are the ideographs' ones.
double poorFit(const std::vector<LineSymbol>& symbols, const std::vector<double>& differences);

// Which of the line's symbols are Chinese characters to read again: those the engine was unsure of
// ("将" read "兰" at 12 px), and those whose glyph in `fonts` fits their mark much worse than the
// line's other characters fit theirs ("废" read "刻", sure of it, in another font than the model's).
std::vector<bool> doubtful(const std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts);

// Of the characters ranked by a rough comparison with the mark (difference, character), the first
// few fitted closely, each in its best of the cells: the one fitting best. A null character where
// none fits at all.
std::pair<Fit, QChar> closestOf(std::vector<std::pair<double, QChar>> ranked, const QImage& line, const Cells& cells,
                                const QList<QFont>& fonts);

// Of the common characters `accepted` takes, the one whose glyph fits the mark about x best: in each
// font, the `alike` glyphs whose coarse shape is like the mark's are fitted to it; the few fitting
// best are then fitted closely, each in its own best cell. A null character where none fits.
std::pair<Fit, QChar> closestCommonCharacter(const QImage& line, int x, const QList<QFont>& fonts, int alike,
                                             const std::function<bool(QChar)>& accepted);

}  // namespace ChineseCharacters

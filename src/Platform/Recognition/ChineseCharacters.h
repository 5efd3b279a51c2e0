#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

// Common Chinese characters the recognition model has no output for: it reads each as the
// character of its set that looks most alike ("篓" of 废纸篓 as "签"), as sure of it as of any. The
// marks read as Chinese are compared with the missing characters drawn in the line's font.
namespace ChineseCharacters {

// One character of the common ideographs' block.
bool isIdeograph(const QString& text);

// The characters in most common use (GB2312's first level, 3,755) that `known` says the model lacks.
QString commonCharactersMissing(const std::function<bool(const QString&)>& known);

// The fonts to compare the line's marks with: of the screens' Chinese fonts (their Simplified forms),
// the one whose glyphs fit the characters the engine was sure of best; all of them where it was
// sure of none (a character alone in its piece never counts as sure: misread, it would pick the
// font its misreading fits).
QList<QFont> fontsOf(const std::vector<LineSymbol>& symbols, const QImage& line);

// Chinese characters read from a mark that one of `missing` fits clearly better become that one.
void readMissingCharacters(std::vector<LineSymbol>& symbols, const QImage& line, const QString& missing,
                           const QList<QFont>& fonts);

// Which of the line's symbols are Chinese characters to read again: those the engine was unsure of
// ("将" read "兰" at 12 px), and those whose glyph in `fonts` fits their mark much worse than the
// line's other characters fit theirs ("废" read "刻", sure of it, in another font than the model's).
std::vector<bool> doubtful(const std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts);

// The doubtful characters (`doubts`, by `doubtful`) take the character of another reading
// (`others`, of the line at other scales) at their place that fits the mark best, when it fits
// clearly better: as a whole, or, fitting no worse, where the two glyphs differ (偏 read 编).
void settleDoubtfulCharacters(std::vector<LineSymbol>& symbols, const std::vector<bool>& doubts,
                              const std::vector<std::vector<LineSymbol>>& others, const QImage& line,
                              const QList<QFont>& fonts);

// The doubtful characters the engine was unsure of take the common character whose glyph fits the
// mark best, when it fits well and clearly better than the reading, as a whole or where the two
// glyphs differ: the model may offer the right one at no scale (a lone 剪 of 11 px read 前, 葛 or
// 聘). Sure readings stay: among thousands of glyphs, a simpler one fits their marks better too often
// where thin strokes faded (用 as 卜).
void searchDoubtfulCharacters(std::vector<LineSymbol>& symbols, const std::vector<bool>& doubts, const QImage& line,
                              const QList<QFont>& fonts);

// A character the engine was sure of may still be a look-alike of the right one (粘 read 箱 at 12 px
// in a face drawn from its bitmaps): where it and a neighbour stand in no word (`isWord`, the
// engine's word list) and a common character whose glyph fits the mark closely makes one of them,
// that one is taken.
void settleByWords(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts,
                   const std::function<bool(const QString&)>& isWord);

// A piece read as Latin letters, digits or marks whose ink is one square mark, as a Chinese
// character's is, becomes the common character whose glyph fits it well and clearly better than the
// reading's glyphs and any other Latin one fit it (a lone 剪 of 11 px read ":2", sure of it).
void readSquareMarks(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts);

// A Chinese character read where no ink of its own stands is a ghost: the engine read a part of its
// neighbour as one more character (了 from the 日 of 晚 in a Kai face), and is dropped. It shows
// where three readings crowd into a square and a half.
void dropGhostCharacters(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts);

}  // namespace ChineseCharacters

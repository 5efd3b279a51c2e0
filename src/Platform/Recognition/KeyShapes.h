#pragma once

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/LineSymbol.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// How like the key symbols of menus and shortcuts (⌘⇧⌥⌃) a mark is: by its glyph in the fonts screens
// draw them in, and, where a few pixels make glyphs alike, by its shape.
namespace KeyShapes {

// A key close enough to replace a reading it fits clearly better than the reading's glyph.
constexpr double keyCloseEnough = 0.2;
constexpr double keyClearlyCloser = 0.6;
// Real keys, in DejaVu or a CJK font, fit their references at 0.00-0.15; parts of characters and
// letters that pass for keys about 0.16-0.25.
constexpr double keyFitsClosely = 0.155;

struct KeyMatch {
    const QString* key = nullptr;  // null where no key fits
    double difference = 1.0;
};

// The key whose glyph fits the mark best.
KeyMatch closestKey(const GlyphComparison::Mark& mark);

// The usual ink height of the line's Chinese characters; 0 without them.
int chineseHeight(const std::vector<LineSymbol>& symbols, const QImage& line);

// Keys drawn in the Latin font stand clearly lower than Chinese characters.
bool lowerThanChinese(const GlyphComparison::Mark& mark, int cjkHeight);

// A Chinese character read from a mark clearly lower than the line's other Chinese characters: a
// key among Chinese menu text. Small keys differ from their references almost as much as from any
// character, so for these it is enough that the key is the closer.
bool lowChinese(const QString& read, const GlyphComparison::Mark& mark, int cjkHeight);

// Keys told by their shapes, where at a few pixels their references fit them hardly better than
// Chinese characters do (⌘ read as 器, ⇧ drawn in a Ming or Kai face as 个 or 全).
bool keyShaped(const QImage& line, const QRect& ink, const QString& key);

// Whether the ink may be the key: one fitting it only roughly, ⌘ only with its own shape and ⇧ only
// as an outline. At 11 px 切, a W or the left bar of a C cut off by a faint column fit them about as
// well; so does 全 in Ming at 16 px, closing a small hole. A faint ⇧ blurs its hole away.
bool mayBeKey(const QImage& line, const GlyphComparison::Mark& mark, const KeyMatch& match);

// Whether the readings [from, to) stand inside a Latin word or a number, where no key stands: a
// letter on either side with no space between, or a digit beside another ("or" of "report", the "-0"
// of a date and the "10" of "10月" fit ⇧ closer than their own glyphs drawn in another font).
bool insideWordOrNumber(const std::vector<LineSymbol>& symbols, size_t from, size_t to);

}  // namespace KeyShapes

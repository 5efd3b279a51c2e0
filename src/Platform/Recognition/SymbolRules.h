#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QImage>

#include <vector>

// Corrections of a line's reading where the language models go by what text usually says rather
// than what the screen shows; each checks the marks in the line image (dark text on white), so they
// hold whatever font and renderer drew the text.
namespace SymbolRules {

// Key symbols of menus and shortcuts (⌘⇧⌥⌃), which the models have no characters for: each mark
// (or pair of marks read as two characters) that looks far more like one of them than like what
// was read becomes that symbol. A shortcut's letter after them is the capital its key cap shows,
// or the glyph of a font's bitmaps it matches.
void readKeySymbols(std::vector<LineSymbol>& symbols, const QImage& line);

// Three small dots in a row on one height are an ellipsis "…", however they were read (".", "...",
// "，", "：") or if they were dropped.
void readEllipses(std::vector<LineSymbol>& symbols, const QImage& line);

// A small ring ending a line after a Chinese character is the full stop "。", however the engine
// read it ("." "-." "=" "*") or if it dropped it: fonts draw it at the baseline or in the middle
// of its square.
void readChineseFullStops(std::vector<LineSymbol>& symbols, const QImage& line);

// A dot on the baseline after the last character that the engine left out is the full stop:
// "。" after Chinese, "." after anything else.
void readDroppedEndMarks(std::vector<LineSymbol>& symbols, const QImage& line);

// A "." read where no dot of its own stands (its box slipped onto a letter, or onto the dots of
// an ellipsis) is dropped.
void dropStopsWithoutDot(std::vector<LineSymbol>& symbols, const QImage& line);

// A mark of punctuation read last after a Chinese character, where no ink reaches past that
// character's (the engine reads a comma past a line's last character, on the blank margin), is
// dropped.
void dropEndMarksWithoutInk(std::vector<LineSymbol>& symbols, const QImage& line);

// Marks read as one of a pair of look-alike punctuation marks ("：" "；", "，" "。") become the one
// they look more like; so does a comma read where a Chinese full stop stands.
void settlePunctuation(std::vector<LineSymbol>& symbols, const QImage& line);

// Letters whose capital is the small one enlarged (c o s v w x z) take the case their height shows,
// measured against the line's other small and capital letters.
void settleLetterCase(std::vector<LineSymbol>& symbols, const QImage& line);

// Letters and digits of one shape that the models confuse ("ls -l" read "1s -L" in a terminal's
// monospaced font, "⌘O" read "⌘0", "⌘S" read "⌘5") take the one their mark looks clearly more like
// in the usual screen fonts (after a key, merely more like), or whose bitmap in a font it matches: a
// digit only beside digits, a letter only away from them.
void settleLookAlikes(std::vector<LineSymbol>& symbols, const QImage& line);

}  // namespace SymbolRules

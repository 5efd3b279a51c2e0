#pragma once

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/LineSymbol.h"

#include <QRect>
#include <QString>

#include <algorithm>

// What kind of character a reading is, as the correction steps tell them apart.
namespace SymbolKinds {

// One character of the common ideographs' block.
inline bool isIdeograph(const QString& text) {
    return text.size() == 1 && text.front().unicode() >= 0x4E00 && text.front().unicode() <= 0x9FFF;
}

// Holding a Chinese character (the common block or its extension A).
inline bool isChinese(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF; });
}

// Holding a character of the CJK blocks or past them (full-width punctuation included).
inline bool isCjk(const LineSymbol& symbol) {
    return std::ranges::any_of(symbol.text, [](QChar c) { return c.unicode() >= 0x2E80; });
}

// A character of Chinese, Japanese or Korean text, its punctuation and full-width forms included:
// where these stand together no spaces belong between them.
inline bool isCjkCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3040 && u <= 0x30FF) ||
           (u >= 0xAC00 && u <= 0xD7AF) || c.isSurrogate();
}

// One Latin (or other alphabetic) letter or digit.
inline bool isLetterOrDigit(const LineSymbol& symbol) {
    return symbol.text.size() == 1 && symbol.text.front().isLetterOrNumber() && symbol.text.front().unicode() < 0x2E80;
}

// The small letters whose height is the line's x-height (no ascender, descender or dot).
inline const QString smallLetters = QStringLiteral("acemnorsuvwxz");

// One ASCII digit.
inline bool isDigit(const LineSymbol& symbol) {
    return symbol.text.size() == 1 && symbol.text.front().isDigit() && symbol.text.front().unicode() < 0x80;
}

inline bool isPunctuation(const LineSymbol& symbol) { return symbol.text.size() == 1 && symbol.text.front().isPunct(); }

// A key symbol of menus and shortcuts, which the models have no characters for.
inline bool isKey(const LineSymbol& symbol) {
    static const QString keys = QStringLiteral("⌘⇧⌥⌃");
    return symbol.text.size() == 1 && keys.contains(symbol.text.front());
}

// Symbols that engines read from a few dots.
inline bool isDotted(const LineSymbol& symbol) {
    static const QString dotted = QStringLiteral(".…,，:：。·・'`\"");
    return std::ranges::all_of(symbol.text, [](QChar c) { return dotted.contains(c); });
}

// Whether the marks found for a box reach far past it: joined to a neighbour, or a box that is
// no one symbol's.
inline bool joined(const GlyphComparison::Mark& mark, const QRect& box) {
    return mark.ink.width() > box.width() * 3 / 2 + 1;
}

}  // namespace SymbolKinds

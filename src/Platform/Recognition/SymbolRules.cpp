#include "Platform/Recognition/SymbolRules.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace SymbolRules {
namespace {

// The fonts screens most often draw these symbols in: the CJK font of Chinese text and DejaVu, the
// fallback of most Linux desktops (the two draw ⌘ quite differently).
const QList<QFont>& symbolFonts() {
    static const QList<QFont> fonts{QFont(QStringLiteral("Noto Sans CJK SC")), QFont(QStringLiteral("DejaVu Sans"))};
    return fonts;
}

bool isKey(const LineSymbol& symbol) {
    static const QString keys = QStringLiteral("⌘⇧⌥⌃");
    return symbol.text.size() == 1 && keys.contains(symbol.text.front());
}

// Whether the marks found for a box reach far past it: joined to a neighbour, or a box that is
// no one symbol's.
bool joined(const GlyphComparison::Mark& mark, const QRect& box) { return mark.ink.width() > box.width() * 3 / 2 + 1; }

// Symbols that engines read from a few dots.
bool isDotted(const LineSymbol& symbol) {
    static const QString dotted = QStringLiteral(".…,，:：。·・'`\"");
    return std::ranges::all_of(symbol.text, [](QChar c) { return dotted.contains(c); });
}

}  // namespace

void readKeySymbols(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QString keys[] = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("⌥"), QStringLiteral("⌃")};
    // Single marks first, so a pair never swallows a neighbour of a symbol.
    for (const size_t span : {1, 2}) {
        for (size_t i = 0; i + span <= symbols.size(); ++i) {
            if (span == 2 && (symbols[i + 1].spaceBefore || isKey(symbols[i]) || isKey(symbols[i + 1]))) continue;
            // Key symbols are as tall as letters: never the few dots read as punctuation.
            if (isDotted(symbols[i]) || (span == 2 && isDotted(symbols[i + 1]))) continue;
            QRect box = symbols[i].box;
            QString read = symbols[i].text;
            if (span == 2) {
                box |= symbols[i + 1].box;
                read += symbols[i + 1].text;
            }
            const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
            // A box whose marks reach far past it is the engine's guess, not one symbol's place.
            if (joined(mark, box)) continue;

            const double asRead = GlyphComparison::difference(mark, read, symbolFonts());
            const QString* best = nullptr;
            double bestDifference = 1.0;
            for (const QString& key : keys) {
                const double d = GlyphComparison::difference(mark, key, symbolFonts());
                if (d < bestDifference) {
                    bestDifference = d;
                    best = &key;
                }
            }
            constexpr double clearlyCloser = 0.6;
            constexpr double closeEnough = 0.2;
            if (best && bestDifference < closeEnough && bestDifference < asRead * clearlyCloser) {
                symbols[i].text = *best;
                symbols[i].box = box;
                if (span == 2) symbols.erase(symbols.begin() + long(i) + 1);
            }
        }
    }
}

void readEllipses(std::vector<LineSymbol>& symbols, const QImage& line) {
    QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.size() < 3) return;
    std::ranges::sort(marks, {}, &QRect::left);
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // A dot: small against the line's tallest mark and about as wide as high.
    const auto isDot = [&](const QRect& m) {
        const int size = std::max(m.width(), m.height());
        return size * 4 <= tallest + 1 && std::abs(m.width() - m.height()) <= std::max(1, size / 2);
    };
    const auto inRow = [](const QRect& a, const QRect& b) {
        return std::abs(a.center().y() - b.center().y()) <= std::max(1, a.height() / 2) &&
               std::abs(a.height() - b.height()) <= std::max(1, a.height() / 2);
    };
    for (qsizetype i = 0; i + 2 < marks.size(); ++i) {
        const QRect &a = marks[i], &b = marks[i + 1], &c = marks[i + 2];
        if (!isDot(a) || !isDot(b) || !isDot(c) || !inRow(a, b) || !inRow(a, c)) continue;
        const int pitch1 = b.left() - a.left(), pitch2 = c.left() - b.left();
        const int pitchLimit = std::max(4, tallest * 2 / 3);
        if (pitch1 <= 0 || pitch2 <= 0 || pitch1 > pitchLimit || pitch2 > pitchLimit ||
            std::abs(pitch1 - pitch2) > std::max(1, std::min(pitch1, pitch2) / 2)) {
            continue;
        }
        // Exactly three: a fourth dot in the row makes it something else (a leader, a rule).
        const auto extends = [&](qsizetype j) {
            return j >= 0 && j < marks.size() && isDot(marks[j]) && inRow(a, marks[j]) &&
                   std::abs(marks[j].left() - (j < i ? a.left() : c.left())) <= pitchLimit;
        };
        if (extends(i - 1) || extends(i + 3)) continue;
        const QRect group = a | b | c;
        // The symbols read from the dots: their middles among the dots, or dotted marks over them.
        const auto within = [&](const LineSymbol& s) {
            const int middle = s.box.center().x();
            const bool among = middle >= group.left() - pitch1 / 2 && middle <= group.right() + pitch2 / 2;
            return among || (isDotted(s) && s.box.left() <= group.right() && s.box.right() >= group.left());
        };
        const auto first = std::ranges::find_if(symbols, within);
        const auto last = std::find_if(first, symbols.end(), [&](const LineSymbol& s) { return !within(s); });
        if (std::any_of(first, last, [&](const LineSymbol& s) { return !isDotted(s); })) continue;
        const bool replaced = first != last;
        const LineSymbol ellipsis{QStringLiteral("…"), group, replaced && first->spaceBefore};
        const auto at = symbols.erase(first, last);
        // Where the dots were dropped, after the last character left of them.
        const auto place = replaced ? at : std::ranges::find_if(symbols, [&](const LineSymbol& s) {
            return s.box.center().x() > group.center().x();
        });
        symbols.insert(place, ellipsis);
        i += 2;
    }
}

void readDroppedEndMarks(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QString stops = QStringLiteral(".。…!！?？");
    if (symbols.empty() || stops.contains(symbols.back().text)) return;
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.size() < 2) return;
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // The baseline: where most letters and characters end (descenders reach below it).
    QList<int> bottoms;
    for (const QRect& m : marks) {
        if (m.height() * 3 > tallest) bottoms.append(m.bottom());
    }
    if (bottoms.isEmpty()) return;
    std::ranges::nth_element(bottoms, bottoms.begin() + bottoms.size() / 2);
    const int bottom = bottoms[bottoms.size() / 2];
    // The line's last mark, with nothing above or below it (not part of ":", ";", "i", "!").
    const QRect dot = std::ranges::max(marks, {}, &QRect::right);
    const bool alone = std::ranges::none_of(
        marks, [&](const QRect& m) { return m != dot && m.left() <= dot.right() && m.right() >= dot.left(); });
    const int size = std::max(dot.width(), dot.height());
    const bool small = size * 3 <= tallest + 1 && std::abs(dot.width() - dot.height()) <= std::max(1, size / 2);
    const bool low = dot.bottom() >= bottom - std::max(2, tallest / 5) && dot.top() > bottom - tallest / 2;
    // Read already when a dotted mark's box is centred on it (the box of the last character
    // may stretch over a mark the engine left out).
    const QRect around = dot.adjusted(-size, -tallest, size, tallest);
    const bool read = std::ranges::any_of(
        symbols, [&](const LineSymbol& s) { return isDotted(s) && around.contains(s.box.center()); });
    if (!alone || !small || !low || read) return;
    const bool afterChinese = std::ranges::any_of(symbols.back().text, [](QChar c) { return c.unicode() >= 0x2E80; });
    symbols.push_back({afterChinese ? QStringLiteral("。") : QStringLiteral("."), dot, false});
}

void settlePunctuation(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QStringList pairs[] = {{QStringLiteral("："), QStringLiteral("；")},
                                        {QStringLiteral(":"), QStringLiteral(";")},
                                        {QStringLiteral("，"), QStringLiteral("。")}};
    // A colon's upper dot read once more as a quote before it ("Error':").
    static const QString quotes = QStringLiteral("'`’‘\"");
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &quote = symbols[i], &colon = symbols[i + 1];
        if (quote.text.size() == 1 && quotes.contains(quote.text) && (colon.text == u":" || colon.text == u"：") &&
            quote.box.right() >= colon.box.left() && quote.box.left() <= colon.box.right()) {
            symbols[i + 1].spaceBefore = quote.spaceBefore;
            symbols.erase(symbols.begin() + long(i));
        }
    }
    for (LineSymbol& symbol : symbols) {
        for (const QStringList& pair : pairs) {
            if (!pair.contains(symbol.text)) continue;
            const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
            const QString& other = pair[0] == symbol.text ? pair[1] : pair[0];
            constexpr double clearlyCloser = 0.8;
            if (GlyphComparison::difference(mark, other, symbolFonts()) <
                clearlyCloser * GlyphComparison::difference(mark, symbol.text, symbolFonts())) {
                symbol.text = other;
            }
        }
    }
}

void settleLetterCase(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QString small = QStringLiteral("acemnorsuvwxz");
    static const QString tall = QStringLiteral("ABDEFHKLMNPRTUbdhkl0123456789");
    static const QString alike = QStringLiteral("cosvwxzCOSVWXZ");
    QList<int> heights(qsizetype(symbols.size()), 0);
    QList<int> smallHeights, tallHeights;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const QString& text = symbols[i].text;
        if (text.size() != 1 || !(small.contains(text) || tall.contains(text) || alike.contains(text))) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbols[i].box);
        // A mark joined to its neighbours (small text runs letters together) shows no height of its own.
        if (joined(mark, symbols[i].box)) continue;
        heights[qsizetype(i)] = mark.ink.height();
        if (small.contains(text)) smallHeights.append(heights[qsizetype(i)]);
        if (tall.contains(text)) tallHeights.append(heights[qsizetype(i)]);
    }
    if (smallHeights.isEmpty() || tallHeights.isEmpty()) return;
    const auto median = [](QList<int> values) {
        std::ranges::nth_element(values, values.begin() + values.size() / 2);
        return values[values.size() / 2];
    };
    const int smallHeight = median(smallHeights), tallHeight = median(tallHeights);
    // Too close to tell at this size.
    if (tallHeight - smallHeight < 2) return;
    for (size_t i = 0; i < symbols.size(); ++i) {
        QString& text = symbols[i].text;
        const int height = heights[qsizetype(i)];
        if (text.size() != 1 || !alike.contains(text) || height == 0) continue;
        // Changed only where the height leaves no doubt.
        if (height >= tallHeight - 1 && height > smallHeight + 1) text = text.toUpper();
        if (height <= smallHeight + 1 && height < tallHeight - 1) text = text.toLower();
    }
}

}  // namespace SymbolRules

#include "Platform/Recognition/Steps/SettleLetterCase.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>
#include <cstdlib>

namespace CorrectionSteps {
namespace {

using SymbolKinds::joined;

// The height of the ink in the middle half of the box's columns: the engine's box of a small letter
// may take in a tall neighbour's stem at its side (the t beside the x of "txt", an s touching the t
// after it), which its own middle does not reach.
int middleInkHeight(const QImage& line, const QRect& box) {
    const QRect middle = box.adjusted(box.width() / 4, 0, -box.width() / 4, 0) & line.rect();
    int top = -1, bottom = -1;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        const uchar* row = line.constScanLine(y);
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (row[x] >= GlyphComparison::inkLevel) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

}  // namespace

void settleLetterCase(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const QString& small = SymbolKinds::smallLetters;
    static const QString tall = QStringLiteral("ABDEFHKLMNPRTUbdhkl0123456789");
    static const QString alike = QStringLiteral("cosvwxzCOSVWXZ");
    QList<int> heights(qsizetype(symbols.size()), 0), tops(qsizetype(symbols.size()), 0);
    QList<int> smallHeights, tallHeights, smallTops;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const QString& text = symbols[i].text;
        if (text.size() != 1 ||
            !(small.contains(text) || tall.contains(text) || alike.contains(text) || text == u"p" || text == u"P")) {
            continue;
        }
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbols[i].box);
        // A mark joined to its neighbours (small text runs letters together) shows no height of its own.
        if (joined(mark, symbols[i].box)) continue;
        heights[qsizetype(i)] = mark.ink.height();
        tops[qsizetype(i)] = mark.ink.top();
        if (small.contains(text)) {
            smallHeights.append(heights[qsizetype(i)]);
            smallTops.append(mark.ink.top());
        }
        if (tall.contains(text)) tallHeights.append(heights[qsizetype(i)]);
    }
    const auto median = [](QList<int> values) {
        std::ranges::nth_element(values, values.begin() + values.size() / 2);
        return values[values.size() / 2];
    };
    // A p and its capital differ in where they start: at the small letters' top, or well above it (a
    // capital's top is a third of its height over them).
    if (!smallTops.isEmpty()) {
        const int smallTop = median(smallTops);
        const int rise = std::max(2, median(smallHeights) / 4);
        for (size_t i = 0; i < symbols.size(); ++i) {
            QString& text = symbols[i].text;
            if ((text != u"p" && text != u"P") || heights[qsizetype(i)] == 0) continue;
            const int top = tops[qsizetype(i)];
            if (top <= smallTop - rise) text = QStringLiteral("P");
            if (std::abs(top - smallTop) <= 1) text = QStringLiteral("p");
        }
        // Nor is a T that starts at the small letters' top and stands no taller than they do a
        // capital: an r whose arm is drawn as a bar, with serifs (the Latin of Kai, "Teadme").
        const int smallHeight = median(smallHeights);
        for (size_t i = 0; i < symbols.size(); ++i) {
            QString& text = symbols[i].text;
            const int height = heights[qsizetype(i)];
            if (text == u"T" && height > 0 && std::abs(tops[qsizetype(i)] - smallTop) <= 1 && height <= smallHeight + 1)
                text = QStringLiteral("r");
        }
    }
    if (smallHeights.isEmpty() || tallHeights.isEmpty()) return;
    const int smallHeight = median(smallHeights), tallHeight = median(tallHeights);
    // Too close to tell at this size.
    if (tallHeight - smallHeight < 2) return;
    for (size_t i = 0; i < symbols.size(); ++i) {
        QString& text = symbols[i].text;
        const int height = heights[qsizetype(i)];
        if (text.size() != 1 || !alike.contains(text) || height == 0) continue;
        // Changed only where the height leaves no doubt.
        if (height >= tallHeight - 1 && height > smallHeight + 1 &&
            middleInkHeight(line, symbols[i].box) >= tallHeight - 1)
            text = text.toUpper();
        if (height <= smallHeight + 1 && height < tallHeight - 1) text = text.toLower();
    }
}

}  // namespace CorrectionSteps

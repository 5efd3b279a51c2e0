#include "Platform/Recognition/Steps/SettleLetterCase.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

using SymbolKinds::joined;

}  // namespace

void settleLetterCase(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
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

}  // namespace CorrectionSteps

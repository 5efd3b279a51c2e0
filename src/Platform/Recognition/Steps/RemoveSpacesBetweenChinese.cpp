#include "Platform/Recognition/Steps/RemoveSpacesBetweenChinese.h"

#include "Platform/Recognition/SymbolKinds.h"

#include <QRect>
#include <QStringView>

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Full-width marks carry their own blank half on the side that faces away from what they bind to.
bool closesFullWidth(QChar c) { return QStringView(u"，。、；：！？）》」』】〉").contains(c); }
bool opensFullWidth(QChar c) { return QStringView(u"（《「『【〈").contains(c); }
// Curly quotes serve both scripts: beside a Chinese character they are Chinese punctuation.
bool isCurlyQuote(QChar c) { return QStringView(u"“”‘’").contains(c); }

bool spaceBelongs(QChar before, QChar next) {
    using SymbolKinds::isCjkCharacter;
    // A sentence goes on after a full-width comma without a space ("起床，08:30").
    if (closesFullWidth(next) || opensFullWidth(before) || QStringView(u"，、").contains(before)) return false;
    if (isCjkCharacter(before)) return !isCjkCharacter(next) && !isCurlyQuote(next);
    return !(isCurlyQuote(before) && isCjkCharacter(next));
}

// Two characters of one piece set far apart, two and a half of their sizes or more: the cells of a
// table's row or the fields of a form ("体积      创建时间"), read as one line. Chinese text sets
// its characters close however it is justified; a full-width space leaves one size and the
// bearings of a narrow character (目) beside it.
bool columnsApart(const SpacedSymbol& before, const SpacedSymbol& after) {
    if (before.piece != after.piece) return false;
    const QRect &a = before.symbol->box, &b = after.symbol->box;
    const int size = std::max({a.width(), a.height(), b.width(), b.height()});
    return 2 * (b.left() - a.right() - 1) >= 5 * size;
}

}  // namespace

void removeSpacesBetweenChinese(LineReading& line) {
    std::vector<SpacedSymbol> symbols = spacedSymbols(line);
    for (size_t i = 1; i < symbols.size(); ++i) {
        const QString &before = symbols[i - 1].symbol->text, &text = symbols[i].symbol->text;
        if (!before.isEmpty() && !text.isEmpty() && !spaceBelongs(before.back(), text.front()) &&
            !(symbols[i].space && columnsApart(symbols[i - 1], symbols[i]))) {
            symbols[i].space = false;
        }
    }
    setSpaces(line, symbols);
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/RemoveSpacesBetweenChinese.h"

#include "Platform/Recognition/SymbolKinds.h"

#include <QStringView>

namespace CorrectionSteps {
namespace {

// Full-width marks carry their own blank half on the side that faces away from what they bind to.
bool closesFullWidth(QChar c) { return QStringView(u"，。、；：！？）》」』】〉").contains(c); }
bool opensFullWidth(QChar c) { return QStringView(u"（《「『【〈").contains(c); }
// Curly quotes serve both scripts: beside a Chinese character they are Chinese punctuation.
bool isCurlyQuote(QChar c) { return QStringView(u"“”‘’").contains(c); }

bool spaceBelongs(QChar before, QChar next) {
    using SymbolKinds::isCjkCharacter;
    if (closesFullWidth(next) || opensFullWidth(before)) return false;
    if (isCjkCharacter(before)) return !isCjkCharacter(next) && !isCurlyQuote(next);
    return !(isCurlyQuote(before) && isCjkCharacter(next));
}

}  // namespace

void removeSpacesBetweenChinese(LineReading& line) {
    std::vector<SpacedSymbol> symbols = spacedSymbols(line);
    for (size_t i = 1; i < symbols.size(); ++i) {
        const QString &before = symbols[i - 1].symbol->text, &text = symbols[i].symbol->text;
        if (!before.isEmpty() && !text.isEmpty() && !spaceBelongs(before.back(), text.front())) {
            symbols[i].space = false;
        }
    }
    setSpaces(line, symbols);
}

}  // namespace CorrectionSteps

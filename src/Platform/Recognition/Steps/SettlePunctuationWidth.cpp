#include "Platform/Recognition/Steps/SettlePunctuationWidth.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/Steps/KeepWordSpaces.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>
#include <utility>

namespace CorrectionSteps {
namespace {

constexpr std::pair<char16_t, char16_t> forms[] = {
    {u':', u'：'}, {u',', u'，'}, {u';', u'；'}, {u'!', u'！'}, {u'?', u'？'}};

bool latin(const QString& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x2E80; });
}

bool latinLetterOrDigit(QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x2E80; }

}  // namespace

void settlePunctuationWidth(LineReading& line) {
    std::vector<SpacedSymbol> symbols = spacedSymbols(line);
    // Chinese text, its punctuation aside (which may be the misread mark itself).
    const bool chineseLine = std::ranges::any_of(symbols, [](const SpacedSymbol& s) {
        return std::ranges::any_of(s.symbol->text,
                                   [](QChar c) { return SymbolKinds::isCjkCharacter(c) && !c.isPunct(); });
    });
    for (size_t i = 1; i < symbols.size(); ++i) {
        LineSymbol& mark = *symbols[i].symbol;
        const QString& before = symbols[i - 1].symbol->text;
        if (mark.text.size() != 1 || before.isEmpty()) continue;
        for (const auto& [half, full] : forms) {
            if (mark.text.front() == half && SymbolKinds::isCjkCharacter(before.back())) {
                // A gap the engine put between the character and the mark (" : ") goes with it.
                mark.text = QString(full);
                symbols[i].space = false;
            } else if (mark.text.front() == full && latinLetterOrDigit(before.back())) {
                const bool last = i + 1 == symbols.size();
                const bool latinAfter = !last && latin(symbols[i + 1].symbol->text) &&
                                        (latinLetterOrDigit(symbols[i + 1].symbol->text.front()) ||
                                         symbols[i + 1].symbol->text.front().isSpace());
                if (!latinAfter && !(last && !chineseLine)) continue;
                mark.text = QString(half);
                // Latin text has a space after such a mark where its ink shows one.
                if (!last && symbols[i + 1].piece == symbols[i].piece) {
                    const LinePiece& piece = line.pieces[symbols[i].piece].piece;
                    const int gap = inkGap(runsAboveBaseline(piece.image), mark, *symbols[i + 1].symbol);
                    symbols[i + 1].space =
                        symbols[i + 1].space || wordGap(gap, GlyphComparison::inkHeight(piece.image), 0);
                }
            }
        }
    }
    setSpaces(line, symbols);
}

}  // namespace CorrectionSteps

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

bool chinese(const SpacedSymbol& symbol) {
    return !symbol.symbol->text.isEmpty() && SymbolKinds::isCjkCharacter(symbol.symbol->text.front()) &&
           !symbol.symbol->text.front().isPunct();
}

// A quote read straight before Chinese at the line's start or after Chinese is its curly opening
// one, and one after Chinese inside such quotes the closing one; a shell's quotes ("-m "修复"")
// stay straight.
void curlQuotes(std::vector<SpacedSymbol>& symbols) {
    bool open = false;
    for (size_t i = 0; i < symbols.size(); ++i) {
        QString& text = symbols[i].symbol->text;
        if (text == u"“" || text == u"”") open = text == u"“";
        if (text != u"\"") continue;
        const bool afterChinese = i > 0 && chinese(symbols[i - 1]);
        if (open && afterChinese) {
            text = QStringLiteral("”");
            open = false;
        } else if (!open && (i == 0 || afterChinese) && i + 1 < symbols.size() && chinese(symbols[i + 1])) {
            text = QStringLiteral("“");
            open = true;
        }
    }
}

// A bracket read full width before a number closed by a half-width one ("音乐〔58)") is half-width
// too, with the space before it that its ink shows.
void narrowBrackets(LineReading& line, std::vector<SpacedSymbol>& symbols) {
    static const QString wide = QStringLiteral("（〈〔【「《");
    for (size_t i = 1; i + 2 < symbols.size(); ++i) {
        LineSymbol& bracket = *symbols[i].symbol;
        if (bracket.text.size() != 1 || !wide.contains(bracket.text.front())) continue;
        size_t j = i + 1;
        while (j < symbols.size() && symbols[j].symbol->text.size() == 1 &&
               latinLetterOrDigit(symbols[j].symbol->text.front()) && !symbols[j].space) {
            ++j;
        }
        if (j == i + 1 || j == symbols.size() || symbols[j].symbol->text != u")" || symbols[j].space) continue;
        bracket.text = QStringLiteral("(");
        if (symbols[i].space || symbols[i - 1].piece != symbols[i].piece) continue;
        const LinePiece& piece = line.pieces[symbols[i].piece].piece;
        // Measured on AR PL UMing at 12 and 14 px, Noto Sans and WenQuanYi Zen Hei: the ink gap before
        // a bracket after a space 0.41 of the line's ink height or more, without one 0.36 at most
        // (Ming's bracket stands off its cell's left edge).
        const int gap = inkGap(runsAboveBaseline(piece.image), *symbols[i - 1].symbol, bracket);
        symbols[i].space = gap * 5 >= GlyphComparison::inkHeight(piece.image) * 2;
    }
}

}  // namespace

void settlePunctuationWidth(LineReading& line) {
    std::vector<SpacedSymbol> symbols = spacedSymbols(line);
    // Chinese text, its punctuation aside (which may be the misread mark itself).
    const bool chineseLine = std::ranges::any_of(symbols, [](const SpacedSymbol& s) {
        return std::ranges::any_of(s.symbol->text,
                                   [](QChar c) { return SymbolKinds::isCjkCharacter(c) && !c.isPunct(); });
    });
    if (chineseLine) {
        curlQuotes(symbols);
        narrowBrackets(line, symbols);
    }
    for (size_t i = 1; i < symbols.size(); ++i) {
        LineSymbol& mark = *symbols[i].symbol;
        const QString& before = symbols[i - 1].symbol->text;
        if (mark.text.size() != 1 || before.isEmpty()) continue;
        // A percentage ends a Chinese sentence or clause with its full-width mark ("已满 91%。", "64%，空").
        if (chineseLine && (before.back() == u'%' || before.back().isDigit())) {
            const bool last = i + 1 == symbols.size();
            if (mark.text == u"." && last && before.back() == u'%') {
                mark.text = QStringLiteral("。");
            } else if (mark.text == u"," && !last && chinese(symbols[i + 1])) {
                mark.text = QStringLiteral("，");
                symbols[i + 1].space = false;
            }
        }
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

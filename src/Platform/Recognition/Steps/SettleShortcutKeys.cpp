#include "Platform/Recognition/Steps/SettleShortcutKeys.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// A word's first three letters name a modifier unmistakably (Shi, Ctr, Sup); fewer may be a word's.
constexpr int namingLetters = 3;

// The modifier names shortcuts are written with on Linux desktops.
const QStringList& modifiers() {
    static const QStringList names{QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("Alt"),
                                   QStringLiteral("Super"), QStringLiteral("Meta")};
    return names;
}

// Letters the models confuse in these words folded together: case, and l, I, 1 and | as one bar.
QChar folded(QChar c) {
    const QChar lower = c.toLower();
    return QStringLiteral("li1|").contains(lower) ? u'l' : lower;
}

bool isLatinLetter(const LineSymbol& s) {
    return s.text.size() == 1 && s.text.front().unicode() < 0x80 &&
           (s.text.front().isLetterOrNumber() || s.text == u"|");
}

bool isPlus(const LineSymbol& s) { return s.text == u"+" || s.text == u"＋" || s.text == u"十" || s.text == u"千"; }

// The texts of the word's symbols (from `first` to `end`, exclusive) spelling the modifier it was read
// from; none when it spells none. Read letter for letter but for one symbol misread (Shi人t), the last
// symbol a reading of the name's remaining letters (Shi人, ctH for Ctrl), the last letter left out
// (Shif), or a bar read once more after the name (CtrlI).
std::optional<QStringList> modifierSpelled(const std::vector<LineSymbol>& symbols, size_t first, size_t end) {
    const auto same = [&](size_t k, const QString& name, qsizetype at) {
        return at < name.size() && isLatinLetter(symbols[k]) && folded(symbols[k].text.front()) == folded(name[at]);
    };
    const qsizetype letters = qsizetype(end - first);
    for (const QString& name : modifiers()) {
        qsizetype prefix = 0;
        while (prefix < letters && same(first + size_t(prefix), name, prefix)) ++prefix;
        QStringList texts;
        for (qsizetype k = 0; k < std::min(letters, name.size()); ++k) texts.append(QString(name[k]));
        if (prefix == letters && letters == name.size()) return texts;
        // One symbol misread among letters read right.
        qsizetype matched = 0;
        for (qsizetype k = 0; k < letters; ++k) matched += same(first + size_t(k), name, k) ? 1 : 0;
        if (letters == name.size() && matched == letters - 1 && matched >= namingLetters) return texts;
        // The last symbol read from the remaining letters, two at most (rl, ft).
        const qsizetype rest = name.size() - (letters - 1);
        if (prefix == letters - 1 && prefix >= 2 && rest >= 1 && rest <= 2 && prefix + rest > namingLetters) {
            texts = texts.mid(0, prefix);
            texts.append(name.mid(prefix));
            return texts;
        }
        // The last letter left out.
        if (prefix == letters && letters == name.size() - 1 && letters >= namingLetters) {
            texts.back() += name.back();
            return texts;
        }
        // A bar read once more after the whole name.
        if (prefix == name.size() && letters == name.size() + 1 && folded(symbols[end - 1].text.front()) == u'l') {
            texts.append(QString());
            return texts;
        }
    }
    return std::nullopt;
}

// The Latin capital or digit whose glyph is nearest the symbol's mark.
void readAsLatinKey(LineSymbol& symbol, const QImage& line) {
    static const QString keys = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
    if (mark.image.isNull()) return;
    double least = 1.0;
    for (const QChar key : keys) {
        const double d = GlyphComparison::proportionateDifference(mark, QString(key), ScreenFonts::latin());
        if (d < least) {
            least = d;
            symbol.text = key;
        }
    }
}

}  // namespace

void settleShortcutKeys(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (!isPlus(symbols[i]) || symbols[i].spaceBefore) continue;
        // The word before it: Latin letters back to a space or another script, one symbol among them
        // or last any.
        size_t first = i;
        bool other = false;
        while (first > 0 && (first == i || !symbols[first].spaceBefore)) {
            const bool letter = isLatinLetter(symbols[first - 1]);
            const bool amongLetters =
                first == i || (first >= 2 && isLatinLetter(symbols[first - 2]) && !symbols[first - 1].spaceBefore);
            if (!letter && (other || !amongLetters || isPlus(symbols[first - 1]))) break;
            other = other || !letter;
            --first;
        }
        if (first == i) continue;
        const std::optional<QStringList> name = modifierSpelled(symbols, first, i);
        if (!name) continue;
        // The name in its spelling; a symbol read past it dropped.
        for (size_t k = first; k < i; ++k) symbols[k].text = (*name)[qsizetype(k - first)];
        for (size_t k = i; k-- > first;) {
            if (symbols[k].text.isEmpty()) {
                symbols.erase(symbols.begin() + long(k));
                --i;
            }
        }
        symbols[i].text = QStringLiteral("+");
        // The plus read twice.
        while (i + 1 < symbols.size() && !symbols[i + 1].spaceBefore && isPlus(symbols[i + 1])) {
            symbols.erase(symbols.begin() + long(i + 1));
        }
        // The key: one symbol after the "+", ending the shortcut.
        const size_t key = i + 1;
        if (key >= symbols.size() || symbols[key].spaceBefore) continue;
        if (key + 1 < symbols.size() && !symbols[key + 1].spaceBefore && !isPlus(symbols[key + 1])) continue;
        QString& text = symbols[key].text;
        if (text.size() == 1 && text.front().unicode() < 0x80 && text.front().isLower()) {
            text = text.toUpper();
        } else if (SymbolKinds::isChinese(text)) {
            readAsLatinKey(symbols[key], piece.image);
        }
    }
}

}  // namespace CorrectionSteps

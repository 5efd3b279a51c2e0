#include "Platform/Recognition/Steps/SettleLatinWords.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace CorrectionSteps {
namespace {

bool latinLetter(const LineSymbol& s) {
    return s.text.size() == 1 && s.text.front().unicode() < 0x80 && s.text.front().isLetter();
}

// The word as read, or with its first letter small (a sentence's first word).
bool known(const LinePiece& piece, const QString& word) {
    return piece.isWord(word) || (word.front().isUpper() && piece.isWord(word.front().toLower() + word.mid(1)));
}

// Whether the mark in the box is one bar from the ascenders' height down, with no dot apart above it:
// an l, not an i.
bool dotlessBar(const QImage& line, const QRect& box) {
    const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
    if (mark.image.isNull()) return false;
    const QRect columns(mark.ink.left(), 0, mark.ink.width(), line.height());
    const QList<QRect> parts = inkComponents(line.copy(columns), GlyphComparison::inkLevel);
    return parts.size() == 1 && parts.front().height() * 10 >= GlyphComparison::inkHeight(line) * 7;
}

// Whether the mark in the box is as narrow as a v: in the screen fonts a v's ink is about as wide as
// tall (0.9–1.1), a w's half as wide again (1.4–1.6).
bool vWide(const QImage& line, const QRect& box) {
    const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
    return !mark.image.isNull() && mark.ink.width() * 4 < mark.ink.height() * 5;
}

// Whether the mark in the box holds two bars in its lower half: an f run together with the i after
// it (the i's dot on its stem and in the f's hook), read as one letter, an f or a T.
bool twoBarsBelow(const QImage& line, const QRect& box) {
    const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
    return !mark.image.isNull() && GlyphComparison::barsInLowerHalf(line, mark.ink).size() == 2;
}

// The word from..to (inclusive) as one look-alike reading makes it, if one alone gives a word: the
// letters' texts in order (an m may become two).
std::optional<QStringList> lookAlikeWord(const std::vector<LineSymbol>& symbols, size_t from, size_t to,
                                         const LinePiece& piece) {
    QStringList letters;
    for (size_t i = from; i <= to; ++i) letters.append(symbols[i].text);
    const bool anySmall = std::ranges::any_of(letters, [](const QString& l) { return l.front().isLower(); });
    // Capitals of their small letters' shape inside a word of small letters.
    static const QString alike = QStringLiteral("COSVWXZ");
    QStringList lowered = letters;
    for (qsizetype k = 1; k < lowered.size(); ++k) {
        if (anySmall && alike.contains(lowered[k])) lowered[k] = lowered[k].toLower();
    }
    if (lowered != letters && known(piece, lowered.join(QString()))) return lowered;
    // An l starting a word, read as the i after it is.
    if (letters.size() > 2 && letters[0] == u"i" && letters[1] == u"i" && dotlessBar(piece.image, symbols[from].box)) {
        QStringList l = letters;
        l[0] = QStringLiteral("l");
        if (known(piece, l.join(QString()))) return l;
    }
    // rn read as m (or as rm, the m's box over the r's ink as well), a small v read as w, fi as one
    // letter: the one letter of the word's that makes it a word.
    std::optional<QStringList> found;
    for (qsizetype k = 0; k < letters.size(); ++k) {
        QStringList other = letters;
        if (letters[k] == u"m") {
            const bool overR = k > 0 && letters[k - 1] == u"r" &&
                               symbols[from + size_t(k)].box.left() <= symbols[from + size_t(k) - 1].box.right();
            other[k] = overR ? QStringLiteral("n") : QStringLiteral("rn");
        } else if (letters[k] == u"w" && vWide(piece.image, symbols[from + size_t(k)].box)) {
            other[k] = QStringLiteral("v");
        } else if ((letters[k] == u"f" || (k == 0 && letters[k] == u"T")) &&
                   twoBarsBelow(piece.image, symbols[from + size_t(k)].box)) {
            other[k] = QStringLiteral("fi");
        } else {
            continue;
        }
        if (!known(piece, other.join(QString()))) continue;
        if (found) return std::nullopt;
        found = other;
    }
    return found;
}

}  // namespace

void settleLatinWords(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    for (size_t from = 0; from < symbols.size();) {
        size_t to = from;
        while (to + 1 < symbols.size() && latinLetter(symbols[to]) && latinLetter(symbols[to + 1]) &&
               !symbols[to + 1].spaceBefore)
            ++to;
        const size_t next = to + 1;
        // A word of prose: spaces or punctuation around it, not part of a file name, a number's unit or code.
        static const QString opening = QStringLiteral("(\"'“‘"), closing = QStringLiteral(".,;:!?)\"'”’");
        const bool whole =
            latinLetter(symbols[from]) &&
            (from == 0 || symbols[from].spaceBefore || opening.contains(symbols[from - 1].text)) &&
            (next == symbols.size() || symbols[next].spaceBefore ||
             (closing.contains(symbols[next].text) &&
              (next + 1 == symbols.size() || symbols[next + 1].spaceBefore || !latinLetter(symbols[next + 1]))));
        QString word;
        for (size_t i = from; i <= to; ++i) word += symbols[i].text;
        if (!whole || to - from < 2 || known(piece, word)) {
            from = next;
            continue;
        }
        const std::optional<QStringList> letters = lookAlikeWord(symbols, from, to, piece);
        if (!letters) {
            from = next;
            continue;
        }
        // Each letter of the word in its place; an m made rn (or an f made fi) gives each its half.
        size_t at = from;
        for (const QString& letter : *letters) {
            if (letter.size() == 2) {
                LineSymbol& first = symbols[at];
                LineSymbol second = first;
                const int middle = first.box.left() + first.box.width() / 2;
                first.text = letter.left(1);
                first.box.setRight(middle - 1);
                second.text = letter.right(1);
                second.spaceBefore = false;
                second.box.setLeft(middle);
                symbols.insert(symbols.begin() + long(at) + 1, second);
                at += 2;
                continue;
            }
            symbols[at++].text = letter;
        }
        from = at;
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/ReadBitmapLetters.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

const QString glyphs = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

bool latinLetterOrDigit(const LineSymbol& symbol) {
    return SymbolKinds::isLetterOrDigit(symbol) && symbol.text.front().unicode() < 0x80;
}

// Marks sorted by their left edges, none reaching over the next.
bool sideBySide(const QList<QRect>& marks) {
    return std::ranges::adjacent_find(marks, [](const QRect& a, const QRect& b) { return b.left() <= a.right(); }) ==
           marks.end();
}

// Letters of a word boxed over each other (a button's "OK" read "LI", the I's box over both): where
// the word's ink is as many marks side by side as it has letters, and each mark is a glyph's bitmap,
// each letter is its mark's glyph.
void readLettersBoxedOverEachOther(std::vector<LineSymbol>& symbols, const QImage& line) {
    for (size_t first = 0; first < symbols.size();) {
        size_t end = first;
        QRect word;
        bool overlapping = false;
        while (end < symbols.size() && latinLetterOrDigit(symbols[end]) &&
               (end == first || !symbols[end].spaceBefore)) {
            overlapping =
                overlapping || (end > first && (symbols[end].box.center().x() <= symbols[end - 1].box.right() ||
                                                symbols[end - 1].box.center().x() >= symbols[end].box.left()));
            word |= symbols[end++].box;
        }
        if (end - first >= 2 && overlapping) {
            const QRect columns(word.left(), 0, word.width(), line.height());
            QList<QRect> marks = inkComponents(line.copy(columns), GlyphComparison::inkLevel);
            std::ranges::sort(marks, {}, &QRect::left);
            QString drawn;
            for (qsizetype k = 0; sideBySide(marks) && k < marks.size(); ++k) {
                const GlyphComparison::Mark mark =
                    GlyphComparison::markIn(line, marks[k].translated(columns.left(), 0));
                if (mark.image.isNull()) break;
                const QChar glyph = GlyphComparison::drawnFromBitmaps(line, mark, glyphs);
                if (glyph.isNull()) break;
                drawn.append(glyph);
            }
            if (drawn.size() == qsizetype(end - first) && marks.size() == drawn.size()) {
                for (size_t k = first; k < end; ++k) {
                    symbols[k].text = QString(drawn[qsizetype(k - first)]);
                    symbols[k].box = marks[qsizetype(k - first)].translated(columns.left(), 0);
                }
            }
        }
        first = std::max(end, first + 1);
    }
}

// A word left out after the last reading (a dark button's "OK" read in one line with "Cancel", nothing
// read on it): the marks past the last reading, a space apart from it, two or more side by side,
// each a glyph's bitmap.
void readWordLeftOutAtTheEnd(std::vector<LineSymbol>& symbols, const QImage& line) {
    const int em = GlyphComparison::inkHeight(line);
    if (symbols.empty() || em <= 0) return;
    const int end = symbols.back().box.right();
    if (end + 1 >= line.width()) return;
    // Only the ink past the last reading is looked at: most lines end where their last reading does.
    const QRect past(end + 1, 0, line.width() - end - 1, line.height());
    QList<QRect> marks = inkComponents(line.copy(past), GlyphComparison::inkLevel);
    std::ranges::sort(marks, {}, &QRect::left);
    if (marks.size() < 2 || marks.front().left() + 1 <= em / 2 || !sideBySide(marks)) return;
    std::vector<LineSymbol> word;
    for (const QRect& m : marks) {
        const QRect box = m.translated(past.left(), 0);
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
        const QChar glyph = mark.image.isNull() ? QChar() : GlyphComparison::drawnFromBitmaps(line, mark, glyphs);
        if (glyph.isNull()) return;
        word.push_back({QString(glyph), box, word.empty()});
    }
    symbols.insert(symbols.end(), word.begin(), word.end());
}

}  // namespace

void readBitmapLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    readLettersBoxedOverEachOther(symbols, line);
    readWordLeftOutAtTheEnd(symbols, line);
    for (LineSymbol& symbol : symbols) {
        if (symbol.matched || !latinLetterOrDigit(symbol)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        if (mark.image.isNull() || SymbolKinds::joined(mark, symbol.box)) continue;
        if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, glyphs); !drawn.isNull()) {
            symbol.text = QString(drawn);
        }
    }
}

void prepareBitmapLetters() { GlyphComparison::prepareBitmaps(glyphs); }

}  // namespace CorrectionSteps

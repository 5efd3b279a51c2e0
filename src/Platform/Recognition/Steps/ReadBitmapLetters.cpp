#include "Platform/Recognition/Steps/ReadBitmapLetters.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

const QString glyphs = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString digits = glyphs.left(10);
// The marks a number takes around it.
const QString numberMarks = QStringLiteral("%()");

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

// A number's brackets and percent sign read as something else in a bitmap face (AR PL UMing at
// 12–14 px: "(69%)" read "【69对", "(86%)" read "〈《86崔)"): the runs of inked columns around the
// number's digits, outward from them up to the first that is not drawn from a digit's, a bracket's or
// a percent sign's bitmap, become those glyphs in place of the readings within them. A reading only
// partly within them leaves them as read: which glyph it stands for is unclear.
void readMarksAroundNumbers(std::vector<LineSymbol>& symbols, const QImage& line) {
    const QString drawable = digits + numberMarks;
    const int em = GlyphComparison::inkHeight(line);
    const std::vector<std::pair<int, int>> allRuns = GlyphComparison::inkedColumnRuns(line);
    for (size_t first = 0; first < symbols.size();) {
        if (!SymbolKinds::isDigit(symbols[first])) {
            ++first;
            continue;
        }
        size_t end = first + 1;
        while (end < symbols.size() && SymbolKinds::isDigit(symbols[end]) && !symbols[end].spaceBefore) ++end;
        // The ink of the number and of up to two readings either side with no space between.
        size_t from = first, to = end;
        for (int k = 0; k < 2 && from > 0 && !symbols[from].spaceBefore; ++k) --from;
        for (int k = 0; k < 2 && to < symbols.size() && !symbols[to].spaceBefore; ++k) ++to;
        QRect around;
        for (size_t k = from; k < to; ++k) around |= symbols[k].box;
        std::vector<QChar> marks;
        std::vector<QRect> inks;
        for (const auto& [left, right] : allRuns) {
            if (right < around.left() - em / 2 || left > around.right() + em / 2) continue;
            const GlyphComparison::Mark mark =
                GlyphComparison::markIn(line, QRect(left, 0, right - left + 1, line.height()));
            marks.push_back(mark.image.isNull() ? QChar() : GlyphComparison::drawnFromBitmaps(line, mark, drawable));
            inks.push_back(mark.ink.isNull() ? QRect(left, 0, right - left + 1, line.height()) : mark.ink);
        }
        // The drawn runs from one holding a digit's middle outward.
        const auto holdsDigit = [&](size_t r) {
            return marks[r].isDigit() &&
                   std::any_of(symbols.begin() + qsizetype(first), symbols.begin() + qsizetype(end),
                               [&](const LineSymbol& d) {
                return d.box.center().x() >= inks[r].left() && d.box.center().x() <= inks[r].right();
                   });
        };
        size_t low = 0;
        while (low < marks.size() && !holdsDigit(low)) ++low;
        first = end;
        if (low == marks.size()) continue;
        size_t high = low;
        while (low > 0 && !marks[low - 1].isNull()) --low;
        while (high + 1 < marks.size() && !marks[high + 1].isNull()) ++high;
        QString drawn;
        for (size_t r = low; r <= high; ++r) drawn.append(marks[r]);
        if (std::ranges::none_of(drawn, [](QChar c) { return numberMarks.contains(c); })) continue;
        const QRect span = inks[low] | inks[high];
        const auto shared = [&](const LineSymbol& s) {
            return std::min(s.box.right(), span.right()) - std::max(s.box.left(), span.left()) + 1;
        };
        size_t replacedFrom = end - 1, replacedTo = end;
        while (replacedFrom > 0 && shared(symbols[replacedFrom - 1]) > 0) --replacedFrom;
        while (replacedTo < symbols.size() && shared(symbols[replacedTo]) > 0) ++replacedTo;
        QString read;
        bool within = true;
        for (size_t k = replacedFrom; k < replacedTo; ++k) {
            read += symbols[k].text;
            within = within && 2 * shared(symbols[k]) >= symbols[k].box.width();
        }
        if (!within || read == drawn) continue;
        // A space before the number's opening mark where the engine saw one or its ink stands half a
        // square apart from the mark before (a bracket read as a Chinese one takes the space in).
        const bool spaced =
            symbols[replacedFrom].spaceBefore || (low > 0 && 2 * (inks[low].left() - inks[low - 1].right() - 1) >= em);
        std::vector<LineSymbol> replaced;
        for (size_t r = low; r <= high; ++r)
            replaced.push_back({QString(marks[r]), inks[r], r == low && spaced, 100, true});
        symbols.erase(symbols.begin() + qsizetype(replacedFrom), symbols.begin() + qsizetype(replacedTo));
        symbols.insert(symbols.begin() + qsizetype(replacedFrom), replaced.begin(), replaced.end());
        first = replacedFrom + replaced.size();
    }
}

}  // namespace

void readBitmapLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    readLettersBoxedOverEachOther(symbols, line);
    readWordLeftOutAtTheEnd(symbols, line);
    readMarksAroundNumbers(symbols, line);
    // A digit's bitmap may be read as a Chinese character too ("4.7" read "4.了").
    for (LineSymbol& symbol : symbols) {
        const bool chinese = SymbolKinds::isIdeograph(symbol.text);
        if (symbol.matched || !(latinLetterOrDigit(symbol) || chinese)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        if (mark.image.isNull() || SymbolKinds::joined(mark, symbol.box)) continue;
        if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, chinese ? digits : glyphs);
            !drawn.isNull()) {
            symbol.text = QString(drawn);
        }
    }
}

void prepareBitmapLetters() { GlyphComparison::prepareBitmaps(glyphs + numberMarks); }

}  // namespace CorrectionSteps

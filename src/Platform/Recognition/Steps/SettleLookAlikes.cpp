#include "Platform/Recognition/Steps/SettleLookAlikes.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/MarkShape.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// The other must fit the mark itself: where no look-alike has the mark's proportions (a
// bar blurred wide), none is evidence.
constexpr double fitsWell = 0.25;
// As the look-alike groups' digits and letters: one must fit clearly closer.
constexpr double clearlyCloser = 0.7;

using SymbolKinds::isKey;
using SymbolKinds::joined;

// A terminal's zero with a dot in its middle (Liberation Mono): the dot stands free inside the ring,
// which no 6, 8 or 9 has, however alike their strokes look.
bool dotInsideRing(const QList<QRect>& parts, QSize mark) {
    if (parts.size() != 2) return false;
    const QRect& dot = parts[0].height() < parts[1].height() ? parts[0] : parts[1];
    const QRect& ring = parts[0].height() < parts[1].height() ? parts[1] : parts[0];
    const QRect middle(ring.x() + ring.width() / 4, ring.y() + ring.height() / 4, ring.width() - ring.width() / 4 * 2,
                       ring.height() - ring.height() / 4 * 2);
    return ring.height() == mark.height() && dot.height() * 3 <= mark.height() && middle.contains(dot.center());
}

// Whether two marks are one glyph drawn twice: the same size, at the same height, their pixels
// alike (a font draws a glyph alike wherever it stands on a line hinted to whole pixels).
bool twins(const QImage& line, const QRect& a, const QRect& b) {
    if (a.size() != b.size() || std::abs(a.top() - b.top()) > 1) return false;
    // Measured on Kai's l at 11–13 px, hinted to whole pixels: twins differ by 2 grey levels a pixel
    // at most; the rest leaves room for the colour fringes of subpixel text.
    constexpr int alike = 24;
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* first = line.constScanLine(a.top() + y) + a.left();
        const uchar* second = line.constScanLine(b.top() + y) + b.left();
        for (int x = 0; x < a.width(); ++x) total += std::abs(first[x] - second[x]);
    }
    return total <= long(alike) * a.width() * a.height();
}

// A 1 in a word of letters with no other digit ("1ist", "install_a11"), its glyph the very mark of an l
// read elsewhere in the piece, is an l: in typewriter faces the two are alike enough that the fonts
// compared with cannot tell them (Kai hinted at 13 px draws them pixel for pixel alike; "1st" is
// then read "lst"), and the 1 beside it made its twin a 1 too. A number keeps its 1s.
void settleOnesByTwins(std::vector<LineSymbol>& symbols, const QImage& line) {
    const auto letter = [](const LineSymbol& s) {
        return s.text.size() == 1 && s.text.front().isLetter() && s.text.front().unicode() < 0x2E80;
    };
    std::vector<QRect> ls;
    for (const LineSymbol& s : symbols) {
        if (s.text != u"l") continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, s.box);
        if (!mark.image.isNull() && !joined(mark, s.box)) ls.push_back(mark.ink);
    }
    if (ls.empty()) return;
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i].text != u"1") continue;
        size_t first = i, last = i;
        while (first > 0 && !symbols[first].spaceBefore) --first;
        while (last + 1 < symbols.size() && !symbols[last + 1].spaceBefore) ++last;
        bool letters = false, digits = false;
        for (size_t j = first; j <= last; ++j) {
            letters = letters || letter(symbols[j]);
            digits =
                digits || (symbols[j].text.size() == 1 && symbols[j].text.front().isDigit() && symbols[j].text != u"1");
        }
        if (!letters || digits) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbols[i].box);
        if (mark.image.isNull() || joined(mark, symbols[i].box)) continue;
        if (std::ranges::any_of(ls, [&](const QRect& l) { return twins(line, mark.ink, l); }))
            symbols[i].text = QStringLiteral("l");
    }
}

// A size's unit G after a decimal number ("4.6G") read as a 6: the mark fits G clearly better. A
// number's own last 6 keeps its place ("4.66" of a price fits its 6).
void settleSizeUnits(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts) {
    for (size_t i = 3; i < symbols.size(); ++i) {
        if (symbols[i].text != u"6" || !SymbolKinds::isDigit(symbols[i - 1]) || symbols[i - 2].text != u"." ||
            !SymbolKinds::isDigit(symbols[i - 3]) || symbols[i].spaceBefore || symbols[i - 1].spaceBefore ||
            symbols[i - 2].spaceBefore) {
            continue;
        }
        // The unit ends the word.
        if (i + 1 < symbols.size() && !symbols[i + 1].spaceBefore && SymbolKinds::isLetterOrDigit(symbols[i + 1]))
            continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbols[i].box);
        if (mark.image.isNull() || joined(mark, symbols[i].box)) continue;
        const double six = GlyphComparison::proportionateDifference(mark, QStringLiteral("6"), fonts);
        const double g = GlyphComparison::proportionateDifference(mark, QStringLiteral("G"), fonts);
        if (g < fitsWell && g < clearlyCloser * six) symbols[i].text = QStringLiteral("G");
    }
}

}  // namespace

void settleLookAlikes(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    // "I" and "l" are one bar in most sans fonts: their case goes by height (settleLetterCase).
    struct Group {
        QString members;
        double proportionWeight;
        double clearlyCloser;
    };
    // 0 and O differ mostly in width; in a number a 0 never changes (see below), so less doubt is
    // needed there.
    // A terminal's zero carries a dot or bar inside (DejaVu Sans Mono), read as 6, 8 or 9. A
    // terminal's l has a tail turned right, read as a t ("faited").
    static const Group groups[] = {{QStringLiteral("1lL"), 0.0, 0.7},
                                   {QStringLiteral("tl"), 0.0, 0.5},
                                   {QStringLiteral("0O"), 0.25, 0.85},
                                   {QStringLiteral("0689"), 0.0, 0.7},
                                   {QStringLiteral("5S"), 0.0, 0.7}};
    const QList<QFont>& fonts = ScreenFonts::latin();
    // A digit read from the same mark is no evidence: one mark may be read as two symbols ("1L").
    const auto digitBeside = [&](size_t i, const QRect& ink) {
        if (i >= symbols.size() || symbols[i].text.size() != 1 || !symbols[i].text.front().isDigit()) return false;
        const QRect& box = symbols[i].box;
        const int shared = std::min(box.right(), ink.right()) - std::max(box.left(), ink.left()) + 1;
        return shared * 2 < box.width();
    };
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& symbol = symbols[i];
        const auto group =
            std::ranges::find_if(groups, [&](const Group& g) { return g.members.contains(symbol.text); });
        if (symbol.text.size() != 1 || group == std::end(groups)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        if (mark.image.isNull() || joined(mark, symbol.box)) continue;
        // One stroke or ring: a box over two letters ("ll") holds no look-alike of its own.
        const QList<QRect> parts = inkComponents(line.copy(mark.ink), GlyphComparison::inkLevel);
        if (std::ranges::count_if(parts, [&](const QRect& p) { return p.height() * 2 >= mark.ink.height(); }) != 1) {
            continue;
        }
        if (dotInsideRing(parts, mark.ink.size()) && QStringLiteral("689").contains(symbol.text)) {
            symbol.text = QStringLiteral("0");
            continue;
        }
        const bool besideDigits =
            (i > 0 && !symbol.spaceBefore && digitBeside(i - 1, mark.ink)) ||
            (i + 1 < symbols.size() && !symbols[i + 1].spaceBefore && digitBeside(i + 1, mark.ink));
        // A t has a bar across its stem below the top; an l has nothing right of it up there (in a
        // terminal both end in a tail turned right, and the comparison below may find them alike).
        // The mark must be the box's own, not a neighbour's whose middle strays into it.
        const bool ownMark = mark.ink.left() >= symbol.box.left() && mark.ink.right() <= symbol.box.right();
        if (const auto crossed = ownMark ? MarkShape::crossedStem(line, mark.ink) : std::nullopt;
            crossed && !besideDigits && symbol.text == (*crossed ? u"l" : u"t")) {
            symbol.text = *crossed ? QStringLiteral("t") : QStringLiteral("l");
            continue;
        }
        QString candidates;
        for (const QChar candidate : group->members) {
            if (candidate.isDigit() == besideDigits) candidates.append(candidate);
        }
        // Drawn from a font's bitmaps: the glyph whose bitmap it matches (a digit 1 read as l).
        if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, symbol.text + candidates);
            !drawn.isNull()) {
            symbol.text = drawn;
            continue;
        }
        const double read = GlyphComparison::proportionateDifference(mark, symbol.text, fonts, group->proportionWeight);
        QString best = symbol.text;
        double least = read;
        for (const QChar candidate : candidates) {
            const double d =
                GlyphComparison::proportionateDifference(mark, QString(candidate), fonts, group->proportionWeight);
            if (d < least) {
                least = d;
                best = candidate;
            }
        }
        // A digit inside a word of letters ("1s") needs no clear lead to become a letter.
        const auto letterAt = [&](size_t j) {
            return j < symbols.size() && symbols[j].text.size() == 1 && symbols[j].text.front().isLetter() &&
                   symbols[j].text.front().unicode() < 0x2E80;
        };
        const bool amongLetters = symbol.text.front().isDigit() && !besideDigits &&
                                  ((i > 0 && !symbol.spaceBefore && letterAt(i - 1)) ||
                                   (i + 1 < symbols.size() && !symbols[i + 1].spaceBefore && letterAt(i + 1)));
        // After a key a letter is as likely as a digit (⌘S, ⌘5): the closer one wins.
        const bool afterKey = i > 0 && !symbol.spaceBefore && isKey(symbols[i - 1]);
        // An L's foot is joined to its stem: a mark apart by an l's foot (a comma after it, boxed
        // with it) makes no L of it.
        const bool footApart = best == u"L" && parts.size() != 1;
        if (least < fitsWell && least < (amongLetters || afterKey ? 1.0 : group->clearlyCloser) * read && !footApart) {
            symbol.text = best;
        }
    }
    settleOnesByTwins(symbols, line);
    settleSizeUnits(symbols, line, fonts);
}

}  // namespace CorrectionSteps

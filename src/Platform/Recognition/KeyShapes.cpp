#include "Platform/Recognition/KeyShapes.h"

#include "Platform/Recognition/MarkShape.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace KeyShapes {
namespace {

const QString keys[] = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("⌥"), QStringLiteral("⌃")};

// ⇧ is drawn as an outline round one hole through most of its height (合 closes only its 口 below).
bool outlinedArrow(const QList<QRect>& holes, const QRect& ink) {
    return holes.size() == 1 && holes.front().height() * 5 >= ink.height() * 3;
}

}  // namespace

KeyMatch closestKey(const GlyphComparison::Mark& mark) {
    KeyMatch best;
    for (const QString& key : keys) {
        const double d = GlyphComparison::proportionateDifference(mark, key, ScreenFonts::symbols());
        if (d < best.difference) best = {&key, d};
    }
    return best;
}

int chineseHeight(const std::vector<LineSymbol>& symbols, const QImage& line) {
    QList<int> heights;
    for (const LineSymbol& s : symbols) {
        if (!SymbolKinds::isChinese(s.text)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, s.box);
        if (!mark.ink.isEmpty()) heights.append(mark.ink.height());
    }
    if (heights.isEmpty()) return 0;
    std::ranges::nth_element(heights, heights.begin() + heights.size() / 2);
    return heights[heights.size() / 2];
}

bool lowerThanChinese(const GlyphComparison::Mark& mark, int cjkHeight) {
    return mark.ink.height() * 5 <= cjkHeight * 4;
}

bool lowChinese(const QString& read, const GlyphComparison::Mark& mark, int cjkHeight) {
    return SymbolKinds::isChinese(read) && lowerThanChinese(mark, cjkHeight);
}

bool keyShaped(const QImage& line, const QRect& ink, const QString& key) {
    constexpr double symmetric = 0.25;
    if (MarkShape::asymmetry(line, ink, Qt::Horizontal) > symmetric) return false;
    const QList<QRect> holes = MarkShape::holes(line, ink);
    // ⌘: symmetric top to bottom too, a loop at each corner round an open middle (器 and 田 are
    // symmetric both ways, with their middles full).
    if (key == keys[0]) {
        const QPoint middle = ink.center();
        const auto holeAt = [&](int sideX, int sideY) {
            return std::ranges::any_of(holes, [&](const QRect& hole) {
                return (sideX < 0 ? hole.right() < middle.x() : hole.left() > middle.x()) &&
                       (sideY < 0 ? hole.bottom() < middle.y() : hole.top() > middle.y());
            });
        };
        return MarkShape::asymmetry(line, ink, Qt::Vertical) <= symmetric && MarkShape::openMiddle(line, ink) &&
               holeAt(-1, -1) && holeAt(1, -1) && holeAt(-1, 1) && holeAt(1, 1);
    }
    // ⇧: an outlined arrow pointed at the top and flat at its foot, unlike the rings O and 0 (as wide
    // at the top as at the foot).
    if (key == keys[1]) {
        const auto inkAcross = [&](int y) {
            const uchar* row = line.constScanLine(y);
            return std::count_if(row + ink.left(), row + ink.right() + 1,
                                 [](uchar v) { return v < GlyphComparison::inkLevel; });
        };
        constexpr double arrow = 0.2;
        const auto top = inkAcross(ink.top());
        return MarkShape::asymmetry(line, ink, Qt::Vertical) > arrow && outlinedArrow(holes, ink) &&
               top * 2 < ink.width() && top < inkAcross(ink.bottom());
    }
    return false;
}

bool mayBeKey(const QImage& line, const GlyphComparison::Mark& mark, const KeyMatch& match) {
    if (match.difference < keyFitsClosely) return true;
    if (*match.key == keys[0]) return keyShaped(line, mark.ink, keys[0]);
    if (*match.key == keys[1]) return outlinedArrow(MarkShape::holes(line, mark.ink), mark.ink);
    return true;
}

bool insideWordOrNumber(const std::vector<LineSymbol>& symbols, size_t from, size_t to) {
    if (from > to || to > symbols.size()) return false;
    const auto letter = [&](size_t at) {
        return at < symbols.size() && SymbolKinds::isLetterOrDigit(symbols[at]) && symbols[at].text.front().isLetter();
    };
    // An empty range is a place between two readings.
    const bool empty = from == to;
    const bool joinedAfter = to < symbols.size() && !symbols[to].spaceBefore;
    const bool joinedBefore = from > 0 && (empty ? joinedAfter : !symbols[from].spaceBefore);
    if (joinedBefore && joinedAfter && letter(from - 1) && (empty || letter(from)) && letter(to)) return true;
    // The number the range is part of: digits and the marks inside dates, times and sizes, with no
    // space between. Keys read as digits ("⇧⌘" read "13", "⌘O" read "380") stand before a letter or
    // alone; digits with such a mark between, or before a Chinese character ("10月"), are a number.
    const auto ofNumber = [&](size_t at) {
        return SymbolKinds::isDigit(symbols[at]) || symbols[at].text == u"-" || symbols[at].text == u"." ||
               symbols[at].text == u":" || symbols[at].text == u"/";
    };
    for (size_t i = from; i < to; ++i) {
        if (!ofNumber(i)) return false;
    }
    size_t first = from, last = to;
    while (first > 0 && (first == to ? joinedBefore : !symbols[first].spaceBefore) && ofNumber(first - 1)) --first;
    while (last < symbols.size() && !symbols[last].spaceBefore && ofNumber(last)) ++last;
    const auto digits =
        std::count_if(symbols.begin() + long(first), symbols.begin() + long(last), SymbolKinds::isDigit);
    const bool marked = digits < long(last - first);
    const bool counted =
        last < symbols.size() && !symbols[last].spaceBefore && SymbolKinds::isChinese(symbols[last].text);
    return digits >= 2 && (marked || counted);
}

}  // namespace KeyShapes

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

}  // namespace KeyShapes

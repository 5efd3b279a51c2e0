#include "Platform/Recognition/Steps/ReadChineseFullStops.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// A ring a few pixels tall blurs its top and bottom into its middle; its sides still show.
constexpr int blurredHeight = 4;

using SymbolKinds::isChinese;

// Whether the mark is a ring: its middle lighter than ink, with darker ink all round it (not a solid
// dot, nor "=" or a quote). Small hinted rings are fainter on one side, which may lie just outside
// the mark's ink.
bool ring(const QImage& line, const QRect& mark) {
    const int mx = mark.left() + mark.width() / 2, my = mark.top() + mark.height() / 2;
    const auto at = [&](int x, int y) { return line.rect().contains(x, y) ? int(line.constScanLine(y)[x]) : 255; };
    int darkest = 255;
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
        for (int x = mark.left(); x <= mark.right(); ++x) darkest = std::min(darkest, at(x, y));
    }
    const int middle = at(mx, my), outline = (middle + darkest) / 2;
    const auto outlineBetween = [&](QPoint from, QPoint step, int count) {
        for (QPoint p = from; count-- > 0; p += step) {
            if (at(p.x(), p.y()) < outline) return true;
        }
        return false;
    };
    return middle >= GlyphComparison::inkLevel && outlineBetween({mark.left() - 1, my}, {1, 0}, mx - mark.left() + 1) &&
           outlineBetween({mx + 1, my}, {1, 0}, mark.right() - mx + 1) &&
           (mark.height() <= blurredHeight || (outlineBetween({mx, mark.top() - 1}, {0, 1}, my - mark.top() + 1) &&
                                               outlineBetween({mx, my + 1}, {0, 1}, mark.bottom() - my + 1)));
}

}  // namespace

void readChineseFullStops(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.size() < 2) return;
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    const int top = std::ranges::min(marks, {}, &QRect::top).top();
    // The last mark, with the parts a pixel apart from it: a small ring's sides, or its top and
    // bottom, may be all of it that is as dark as ink.
    QRect mark = std::ranges::max(marks, {}, &QRect::right);
    for (const QRect& part : marks) {
        if (part.right() >= mark.left() - 2 && part.top() <= mark.bottom() + 2 && part.bottom() >= mark.top() - 2 &&
            std::max(part.width(), part.height()) <= std::max(mark.width(), mark.height())) {
            mark |= part;
        }
    }
    const int size = std::max(mark.width(), mark.height());
    // Small, about as wide as high, alone in its columns (not the lower dot of "：") and not high
    // up (a degree sign, a quote).
    const bool alone = std::ranges::none_of(marks, [&](const QRect& m) {
        return !mark.contains(m) && m.left() <= mark.right() && m.right() >= mark.left();
    });
    if (size < 3 || size * 5 > tallest * 2 || std::abs(mark.width() - mark.height()) > std::max(2, size / 2) ||
        !alone || mark.top() < top + tallest / 3 || !ring(line, mark)) {
        return;
    }
    // The readings of the ring: marks after the last character, none of them a letter or digit.
    auto from = symbols.end();
    while (from != symbols.begin() && !isChinese(std::prev(from)->text) &&
           std::prev(from)->box.right() >= mark.left() - 1) {
        --from;
    }
    // A closing quote or bracket may stand between the character and the stop ("“安全”。").
    auto character = from;
    while (character != symbols.begin() && QStringView(u"”’」』）》】").contains(std::prev(character)->text)) {
        --character;
    }
    if (character == symbols.begin() || !isChinese(std::prev(character)->text) ||
        std::any_of(from, symbols.end(), [](const LineSymbol& s) {
            return std::ranges::any_of(s.text, [](QChar c) { return c.isLetterOrNumber(); });
        })) {
        return;
    }
    symbols.erase(from, symbols.end());
    symbols.push_back({QStringLiteral("。"), mark, false});
}

}  // namespace CorrectionSteps

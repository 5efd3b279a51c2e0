#include "Platform/Recognition/Steps/DropStopsWithoutDot.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/MarkShape.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

using MarkShape::stopDots;

}  // namespace

void dropStopsWithoutDot(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.isEmpty()) return;
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // The dots of an ellipsis are its own. A comma is taller than a dot: half the height of a line's
    // digits in a monospaced face ("5,312").
    const auto marksOf = [&](int share) {
        QList<QRect> dots = stopDots(marks, share);
        dots.removeIf([&](const QRect& dot) {
            return std::ranges::any_of(symbols,
                                       [&](const LineSymbol& s) { return s.text == u"…" && s.box.intersects(dot); });
        });
        return dots;
    };
    const QList<QRect> dots = marksOf(3), commas = marksOf(2);
    // The boxes may lie a few pixels off their ink.
    const int reach = std::max(2, tallest / 2);
    for (size_t i = symbols.size(); i-- > 0;) {
        const LineSymbol& s = symbols[i];
        // A comma after Chinese is a full-width one, which some fonts centre in its square (AR PL).
        const bool comma = s.text == u"," && (i == 0 || !SymbolKinds::isCjk(symbols[i - 1]));
        if (s.text != u"." && !comma) continue;
        const bool onDot = std::ranges::any_of(comma ? commas : dots, [&](const QRect& dot) {
            return dot.center().x() >= s.box.left() - reach && dot.center().x() <= s.box.right() + reach;
        });
        if (!onDot) symbols.erase(symbols.begin() + long(i));
    }
}

}  // namespace CorrectionSteps

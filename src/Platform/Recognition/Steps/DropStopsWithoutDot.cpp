#include "Platform/Recognition/Steps/DropStopsWithoutDot.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/MarkShape.h"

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
    QList<QRect> dots = stopDots(marks);
    // The dots of an ellipsis are its own.
    dots.removeIf([&](const QRect& dot) {
        return std::ranges::any_of(symbols,
                                   [&](const LineSymbol& s) { return s.text == u"…" && s.box.intersects(dot); });
    });
    // The boxes may lie a few pixels off their ink.
    const int reach = std::max(2, tallest / 2);
    std::erase_if(symbols, [&](const LineSymbol& s) {
        return (s.text == u"." || s.text == u",") && std::ranges::none_of(dots, [&](const QRect& dot) {
                   return dot.center().x() >= s.box.left() - reach && dot.center().x() <= s.box.right() + reach;
               });
    });
}

}  // namespace CorrectionSteps

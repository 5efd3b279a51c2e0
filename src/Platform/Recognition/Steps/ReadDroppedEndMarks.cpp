#include "Platform/Recognition/Steps/ReadDroppedEndMarks.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/MarkShape.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

using MarkShape::stopDots;
using SymbolKinds::isDotted;

}  // namespace

void readDroppedEndMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    static const QString stops = QStringLiteral(".。…!！?？");
    if (symbols.empty() || stops.contains(symbols.back().text)) return;
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    // The line's last mark.
    if (marks.isEmpty() || !stopDots(marks).contains(std::ranges::max(marks, {}, &QRect::right))) return;
    const QRect dot = std::ranges::max(marks, {}, &QRect::right);
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    const int size = std::max(dot.width(), dot.height());
    // Read already when a dotted mark's box is centred on it (the box of the last character
    // may stretch over a mark the engine left out), or a matched glyph holds it.
    const QRect around = dot.adjusted(-size, -tallest, size, tallest);
    if (std::ranges::any_of(symbols, [&](const LineSymbol& s) {
            return (isDotted(s) && around.contains(s.box.center())) || (s.matched && s.box.intersects(dot));
        })) {
        return;
    }
    // A dotted mark ending the line whose box slipped off the dot into the box of the letter before
    // it ("13:20，" for "13:20."): a misreading of the dot, which is a stop's.
    if (symbols.size() >= 2 && isDotted(symbols.back())) {
        const QRect &box = symbols.back().box, &letter = symbols[symbols.size() - 2].box;
        if (box.left() >= letter.left() && box.right() <= letter.right() + 1 && box.right() < dot.left()) {
            symbols.pop_back();
        }
    }
    const bool afterChinese = std::ranges::any_of(symbols.back().text, [](QChar c) { return c.unicode() >= 0x2E80; });
    symbols.push_back({afterChinese ? QStringLiteral("。") : QStringLiteral("."), dot, false});
}

}  // namespace CorrectionSteps

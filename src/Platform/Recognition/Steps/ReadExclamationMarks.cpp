#include "Platform/Recognition/Steps/ReadExclamationMarks.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// The bar is at least twice as tall as the dot below it; the i's and j's dot lies above theirs.
constexpr int barOverDot = 2;

}  // namespace

void readExclamationMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    static const QString bars = QStringLiteral("1lI|");
    QList<QRect> marks;
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& symbol = symbols[i];
        if (symbol.text.size() != 1 || !bars.contains(symbol.text)) continue;
        if (marks.isEmpty()) marks = inkComponents(line, GlyphComparison::inkLevel);
        // The marks whose middle stands in the box's columns, whatever their height.
        QList<QRect> parts;
        for (const QRect& m : std::as_const(marks)) {
            if (m.center().x() >= symbol.box.left() - 1 && m.center().x() <= symbol.box.right() + 1) parts.append(m);
        }
        if (parts.size() != 2) continue;
        std::ranges::sort(parts, {}, &QRect::top);
        const QRect& bar = parts[0];
        const QRect& dot = parts[1];
        const bool stacked = dot.top() > bar.bottom() && dot.left() <= bar.right() && dot.right() >= bar.left();
        if (!stacked || bar.height() < barOverDot * dot.height() || dot.width() > 2 * bar.width()) continue;
        const bool afterChinese = i > 0 && SymbolKinds::isCjk(symbols[i - 1]);
        symbol.text = afterChinese ? QStringLiteral("！") : QStringLiteral("!");
        symbol.box = bar.united(dot);
        if (afterChinese) symbol.spaceBefore = false;
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/ReadDroppedMarks.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Punctuation dots are a third of the line's height at most, in every screen font seen.
constexpr int dotShare = 3;

// The mark the parts make, or nothing where their shape is none of the three.
std::optional<QChar> markOf(const QList<QRect>& parts, int em, int baseline) {
    const auto small = [&](const QRect& r) { return r.width() * dotShare <= em && r.height() * dotShare <= em; };
    if (!std::ranges::all_of(parts, small)) return std::nullopt;
    if (parts.size() == 2) {
        const QRect upper = std::ranges::min(parts, {}, &QRect::top), lower = std::ranges::max(parts, {}, &QRect::top);
        const bool stacked = lower.top() > upper.bottom() + 1 && lower.left() <= upper.right() &&
                             upper.left() <= lower.right() && std::abs(lower.bottom() - baseline) <= 1;
        return stacked ? std::optional(u':') : std::nullopt;
    }
    if (parts.size() != 1) return std::nullopt;
    const QRect dot = parts.front();
    if (dot.bottom() > baseline + 1 && dot.top() <= baseline && dot.height() * 2 >= dot.width() * 3) return u',';
    const bool square = dot.height() <= dot.width() + 1 && dot.width() <= dot.height() + 1;
    if (square && std::abs(dot.bottom() - baseline) <= 1) return u'.';
    return std::nullopt;
}

// Of the marks, the one sharing the most ink area with the box: a character's own, beside a dot its
// box holds (boxes stand a few pixels off their marks).
QRect ownMarkIn(const QList<QRect>& marks, const QRect& box) {
    QRect own;
    int most = 0;
    for (const QRect& m : marks) {
        const QRect shared = m & box;
        if (shared.width() * shared.height() > most) {
            most = shared.width() * shared.height();
            own = m;
        }
    }
    return own;
}

// A closing quote the engine left out after Chinese inside an opened one ("“常用标签"): one or two
// small marks side by side in the upper half of the line, nothing above or below them, after the
// opening quote, read as nothing; put before the first reading past them.
void readDroppedClosingQuote(std::vector<LineSymbol>& symbols, QList<QRect> marks, int em) {
    const auto opening =
        std::ranges::find_if(symbols, [](const LineSymbol& s) { return s.text == u"“" || s.text == u"\""; });
    if (opening == symbols.end() || std::any_of(std::next(opening), symbols.end(), [](const LineSymbol& s) {
            return s.text == u"”" || s.text == u"\"";
        })) {
        return;
    }
    if (marks.isEmpty()) return;
    std::ranges::sort(marks, {}, &QRect::left);
    const int top = std::ranges::min(marks, {}, &QRect::top).top();
    const auto small = [&](const QRect& r) {
        return r.width() * dotShare <= em && r.height() * dotShare <= em && r.bottom() < top + em / 2;
    };
    QRect quote;
    for (const QRect& m : marks) {
        if (m.left() <= opening->box.right() || !small(m)) continue;
        const bool alone = std::ranges::none_of(marks, [&](const QRect& other) {
            return other != m && !small(other) && other.left() <= m.right() && other.right() >= m.left();
        });
        if (!alone) continue;
        // The first such mark from the left and its partner beside it.
        if (quote.isNull()) {
            quote = m;
        } else if (m.left() - quote.right() <= em / 3) {
            quote |= m;
        }
    }
    if (quote.isNull() || quote.width() * 2 > em) return;
    // Read already as some mark there.
    if (std::ranges::any_of(symbols, [&](const LineSymbol& s) {
            return SymbolKinds::isPunctuation(s) && s.box.intersects(quote.adjusted(-1, 0, 1, 0));
        })) {
        return;
    }
    const auto place = std::find_if(std::next(opening), symbols.end(),
                                    [&](const LineSymbol& s) { return s.box.center().x() > quote.center().x(); });
    if (place == std::next(opening) || !SymbolKinds::isChinese(std::prev(place)->text)) return;
    const QString closing = opening->text == u"“" ? QStringLiteral("”") : QStringLiteral("\"");
    symbols.insert(place, LineSymbol{closing, quote, false});
}

}  // namespace

void readDroppedMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const int em = GlyphComparison::inkHeight(line);
    if (symbols.size() < 2 || em <= 0) return;
    const int baseline = GlyphComparison::baseline(line);
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &before = symbols[i], &after = symbols[i + 1];
        // Beside a mark read already, the ink between is that mark's (a colon's dot boxed apart).
        if (SymbolKinds::isPunctuation(before) || SymbolKinds::isPunctuation(after)) continue;
        // Between two digits the engine's box may hold the dot ("4.7" read "47"): there the space
        // between the digits' own marks counts, and their foot is the baseline (Chinese beside them
        // may stand lower).
        int left = before.box.right(), right = after.box.left(), base = baseline;
        if (SymbolKinds::isDigit(before) && SymbolKinds::isDigit(after)) {
            const QRect first = ownMarkIn(marks, before.box), second = ownMarkIn(marks, after.box);
            if (!first.isNull() && !second.isNull()) {
                left = std::min(left, first.right());
                right = std::max(right, second.left());
                base = std::max(first.bottom(), second.bottom());
            }
        }
        QList<QRect> parts;
        for (const QRect& m : marks) {
            if (m.left() > left && m.right() < right) parts.append(m);
        }
        if (parts.isEmpty()) continue;
        const std::optional<QChar> mark = markOf(parts, em, base);
        if (!mark) continue;
        // A dot before a Latin letter or digit is a file name's or a number's, whatever stands
        // before it; a comma or colon only inside Latin text: the dots of Chinese strokes (灬)
        // stand apart between rough boxes too.
        const bool stop = *mark == u'.';
        if (stop ? !SymbolKinds::isLetterOrDigit(after) : SymbolKinds::isCjk(before) || SymbolKinds::isCjk(after))
            continue;
        QRect box;
        for (const QRect& part : parts) box |= part;
        // The gap the engine read as a space lies after the mark.
        symbols.insert(symbols.begin() + long(i + 1), LineSymbol{QString(*mark), box, false});
        ++i;
    }
    readDroppedClosingQuote(symbols, marks, em);
}

}  // namespace CorrectionSteps

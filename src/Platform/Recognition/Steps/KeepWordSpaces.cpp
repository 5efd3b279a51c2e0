#include "Platform/Recognition/Steps/KeepWordSpaces.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace CorrectionSteps {
namespace {

// A space is never under 3 px, however small the type.
constexpr int narrowestSpace = 3;

bool latin(const LineSymbol& symbol) {
    return !symbol.text.isEmpty() && std::ranges::none_of(symbol.text, SymbolKinds::isCjkCharacter);
}

double centre(const LineSymbol& symbol) { return (symbol.box.left() + symbol.box.right()) / 2.0; }

// The pitch of a line in monospaced type (a terminal's font, the Latin letters of Kai, which stand
// in cells of one width): the step between the middles of Latin neighbours the engine put no space
// between, when nearly all of them take one step; none in proportional type, where an i and an m
// step far apart. Its narrow letters (i, l, 1) leave gaps in their cells as wide as a space in
// proportional type ("todo_1 i st", "2021-07-1 1"); a space in it is a whole empty cell.
std::optional<double> monospacedPitch(const std::vector<LineSymbol>& symbols) {
    std::vector<double> steps;
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (!symbols[i].spaceBefore && latin(symbols[i - 1]) && latin(symbols[i]) && symbols[i - 1].text.size() == 1 &&
            symbols[i].text.size() == 1)
            steps.push_back(centre(symbols[i]) - centre(symbols[i - 1]));
    }
    // Measured by the engine's boxes on Kai's Latin at 12 px: ten steps in eleven within a pixel of
    // the usual one, the other two letters boxed over each other. Six steps at least: a short word
    // of proportional letters of one width ("nose") steps evenly too.
    constexpr size_t fewest = 6;
    if (steps.size() < fewest) return std::nullopt;
    std::ranges::nth_element(steps, steps.begin() + long(steps.size() / 2));
    const double pitch = steps[steps.size() / 2];
    if (pitch <= 0) return std::nullopt;
    const double slack = std::max(1.0, 0.15 * pitch);
    const auto regular = std::ranges::count_if(steps, [&](double step) { return std::abs(step - pitch) <= slack; });
    if (10 * size_t(regular) < 8 * steps.size()) return std::nullopt;
    return pitch;
}

}  // namespace

std::vector<std::pair<int, int>> runsAboveBaseline(const QImage& line) {
    return GlyphComparison::inkedColumnRuns(line.copy(0, 0, line.width(), GlyphComparison::baseline(line) + 1));
}

int inkGap(const std::vector<std::pair<int, int>>& runs, const LineSymbol& before, const LineSymbol& after) {
    // Reaching between the middles of their boxes, inside the two: a box may hold a mark's ink far
    // under its neighbour (a j's hook), its middle in the gap or past it.
    const int beforeMiddle = before.box.center().x(), afterMiddle = after.box.center().x();
    int widest = 0;
    for (size_t k = 1; k < runs.size(); ++k) {
        const int first = runs[k - 1].second + 1, last = runs[k].first - 1;
        const bool between =
            last > beforeMiddle && first < afterMiddle && first > before.box.left() && last < after.box.right();
        if (between) widest = std::max(widest, last - first + 1);
    }
    return widest;
}

bool wordGap(int gap, int em, int letterGap) {
    // Measured on DejaVu Sans, Sans Mono and Liberation Serif at 12–16 px, in parts of the line's ink
    // height: the ink gaps of word spaces 0.31–0.47, those between letters of a word 0.25 at most (a
    // narrow i beside an n in a monospaced face); an r's arm reaching over to a t's bar leaves 0.21
    // ("over the"), too close to tell. The Latin letters of Chinese fonts stand in cells of their own, their gaps twice
    // the usual: a word space is well over the line's usual gap between letters too. A space is never
    // under 3 px, however small the type: the letters of Kai's 7 px high Latin stand 2 px apart.
    return em > 0 && gap >= narrowestSpace && gap * 100 >= em * 28 && gap >= letterGap * 2;
}

void keepWordSpaces(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const int em = GlyphComparison::inkHeight(piece.image);
    const std::vector<std::pair<int, int>> runs = runsAboveBaseline(piece.image);
    // No space opens a bracket's inside or stands before a mark that ends a phrase.
    static const QString closing = QStringLiteral(".,:;!?)]}%'\"…");
    static const QString opening = QStringLiteral("([{");
    // Marks that join what stands on either side (dates, file names, addresses), a full stop (inside
    // a file name or a number; the space after a sentence is wide enough for the engine to see) and a
    // comma inside a number: narrow glyphs, which the cells of monospaced and Chinese fonts leave wide
    // gaps around.
    static const QString joining = QStringLiteral("-_/@");
    const auto digit = [&](size_t i) { return symbols[i].text.size() == 1 && symbols[i].text.front().isDigit(); };
    // The usual gap between Latin neighbours the engine put no space between.
    std::vector<int> gaps;
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (!symbols[i].spaceBefore && latin(symbols[i - 1]) && latin(symbols[i]))
            gaps.push_back(inkGap(runs, symbols[i - 1], symbols[i]));
    }
    // The narrowest word space the engine saw between Latin neighbours: tiny type (Kai's Latin at
    // 11 px, 7 px high) has gaps between letters that the share of its height alone takes for one.
    std::optional<int> engineSpace;
    for (size_t i = 1; i < symbols.size(); ++i) {
        if (symbols[i].spaceBefore && latin(symbols[i - 1]) && latin(symbols[i]))
            engineSpace = std::min(engineSpace.value_or(INT_MAX), inkGap(runs, symbols[i - 1], symbols[i]));
    }
    // The lower median: on a short line the word gap in question is half the gaps there are ("$ ls").
    const size_t usual = gaps.empty() ? 0 : (gaps.size() - 1) / 2;
    std::ranges::nth_element(gaps, gaps.begin() + long(usual));
    const int letterGap = gaps.empty() ? 0 : gaps[usual];
    const std::optional<double> pitch = monospacedPitch(symbols);
    // A space a whole cell wide at least: one and a half steps between the middles, and the ink apart
    // by half a cell or more (the engine may box a digit over its neighbour's cell).
    const auto cellApart = [&](const LineSymbol& before, const LineSymbol& after, int gap) {
        return centre(after) - centre(before) >= 1.5 * *pitch && 2 * gap >= *pitch;
    };
    for (size_t i = 1; i < symbols.size(); ++i) {
        LineSymbol &before = symbols[i - 1], &after = symbols[i];
        // The engine puts a space beside an underscore that joins two words ("readme _first"); its
        // ink lies under the baseline, so the gap is its box's.
        const bool underscore = before.text == u"_" || after.text == u"_";
        if (after.spaceBefore && underscore && latin(before) && latin(after)) {
            const int gap = after.box.left() - before.box.right() - 1;
            after.spaceBefore = pitch ? cellApart(before, after, gap) : wordGap(gap, em, letterGap);
            continue;
        }
        // A time's colon stands between its digits ("09:42") with gaps a word gap wide in small type,
        // Ming's colon off its cell's middle: no space is added after it, and one the engine read
        // stays where the gap after it is wider than the one before it by a space.
        const bool colon = before.text == u":" || before.text == u"：";
        if (colon && i >= 2 && digit(i - 2) && digit(i) && !before.spaceBefore) {
            const int gapBefore = inkGap(runs, symbols[i - 2], before);
            after.spaceBefore =
                after.spaceBefore && inkGap(runs, before, after) - gapBefore >= std::max(narrowestSpace, em / 5);
            continue;
        }
        if (after.spaceBefore || !latin(before) || !latin(after)) continue;
        if (closing.contains(after.text.front()) || opening.contains(before.text.back())) continue;
        if (joining.contains(after.text.front()) || joining.contains(before.text.back())) continue;
        if (before.text == u"." || (i >= 2 && before.text == u"," && digit(i - 2) && digit(i))) continue;
        const int gap = inkGap(runs, before, after);
        if (pitch) {
            after.spaceBefore = cellApart(before, after, gap);
            continue;
        }
        // Digits stand in cells of one width: a narrow 1 leaves a gap as wide as a space in its own
        // ("2023-1 1-09"); a space between two numbers adds one to it.
        if (digit(i - 1) && digit(i) && gap * 2 < em) continue;
        after.spaceBefore = wordGap(gap, em, letterGap) && gap * 2 >= engineSpace.value_or(0);
    }
}

}  // namespace CorrectionSteps

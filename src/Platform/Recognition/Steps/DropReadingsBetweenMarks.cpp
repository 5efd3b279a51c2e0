#include "Platform/Recognition/Steps/DropReadingsBetweenMarks.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/RepeatReadings.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace CorrectionSteps {
namespace {

using RepeatReadings::Runs;
using RepeatReadings::crowded;
using RepeatReadings::middle;
using RepeatReadings::plainlyOne;
using RepeatReadings::runDifference;
using SymbolKinds::isLetterOrDigit;
using SymbolKinds::isCjk;

}  // namespace

void dropReadingsBetweenMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const Runs runs = GlyphComparison::inkedColumnRuns(line);
    const auto runMiddle = [&](size_t r) { return (runs[r].first + runs[r].second) / 2.0; };
    std::vector<bool> repeat(symbols.size(), false);
    for (size_t i = 1; i + 1 < symbols.size(); ++i) {
        if (!isLetterOrDigit(symbols[i]) || symbols[i + 1].spaceBefore || symbols[i].spaceBefore) continue;
        const double at = middle(symbols[i].box);
        // The gap of empty columns the box's middle lies in, between runs `r - 1` and `r`.
        const auto next = std::ranges::find_if(runs, [&](const auto& run) { return run.second >= at; });
        if (next == runs.begin() || next == runs.end() || next->first <= at) continue;
        const auto r = size_t(next - runs.begin());
        const double before = middle(symbols[i - 1].box), after = middle(symbols[i + 1].box);
        // Chinese characters are several runs each: their boxes say nothing of one run.
        if (isCjk(symbols[i - 1]) || isCjk(symbols[i + 1])) continue;
        // Each neighbouring run is plainly the neighbouring reading alone, not that reading and
        // this one run together ("Zo", "ri" touching at small sizes).
        const auto alone = [&](size_t run, const QString& neighbour, const QString& pair) {
            return plainlyOne(runDifference(line, runs[run], neighbour), runDifference(line, runs[run], pair));
        };
        if (std::abs(before - runMiddle(r - 1)) < std::abs(at - runMiddle(r - 1)) &&
            std::abs(after - runMiddle(r)) < std::abs(at - runMiddle(r)) && crowded(symbols, i, runs) &&
            alone(r - 1, symbols[i - 1].text, symbols[i - 1].text + symbols[i].text) &&
            alone(r, symbols[i + 1].text, symbols[i].text + symbols[i + 1].text)) {
            repeat[i] = true;
        }
    }
    for (size_t i = symbols.size(); i-- > 0;) {
        if (repeat[i]) symbols.erase(symbols.begin() + long(i));
    }
}

}  // namespace CorrectionSteps

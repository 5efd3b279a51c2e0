/*
 * Weighs a word's readings against the runs of inked columns beneath them: by their number, by how
 * well a run's ink fits a text in the Latin screen fonts, and by distance.
 */
#include "Platform/Recognition/RepeatReadings.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>

namespace RepeatReadings {

using SymbolKinds::isCjk;

bool crowded(const std::vector<LineSymbol>& symbols, size_t i, const Runs& runs) {
    size_t first = i, last = i;
    while (first > 0 && !symbols[first].spaceBefore && !isCjk(symbols[first - 1])) --first;
    while (last + 1 < symbols.size() && !symbols[last + 1].spaceBefore && !isCjk(symbols[last + 1])) ++last;
    const int left = symbols[first].box.left() - 2, right = symbols[last].box.right() + 2;
    const auto inWord = [&](const auto& run) {
        const double at = (run.first + run.second) / 2.0;
        return at >= left && at <= right;
    };
    // Four readings over three runs are crowded, but so are four letters of which two touch: this
    // alone does not prove a repeat.
    return std::ranges::count_if(runs, inWord) < std::ptrdiff_t(last - first + 1);
}

double runDifference(const QImage& line, const std::pair<int, int>& run, const QString& text) {
    return GlyphComparison::proportionateDifference(GlyphComparison::inkInColumns(line, run), text,
                                                    ScreenFonts::latin());
}

bool plainlyOne(double one, double pair) {
    // Both must hold: 0.2 against a pair's 0.3 passes (below 0.21), against 0.28 it does not
    // (0.196).
    constexpr double fitsWell = 0.25, clearlyBetter = 0.7;
    return one < fitsWell && one < clearlyBetter * pair;
}

size_t nearestRun(const Runs& runs, double x) {
    const auto distance = [&](const std::pair<int, int>& run) {
        return x < run.first ? run.first - x : (x > run.second ? x - run.second : 0.0);
    };
    // Inside a run the distance is 0, and the first of equally near runs wins. Without runs the
    // result is 0, which is no valid index then.
    return size_t(std::ranges::min_element(runs, {}, distance) - runs.begin());
}

}  // namespace RepeatReadings

#include "Platform/Recognition/Steps/DropRepeatedLetters.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/RepeatReadings.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>

namespace CorrectionSteps {
namespace {

using RepeatReadings::Runs;
using RepeatReadings::crowded;
using RepeatReadings::middle;
using RepeatReadings::nearestRun;
using RepeatReadings::plainlyOne;
using RepeatReadings::runDifference;
using SymbolKinds::isLetterOrDigit;

// The texts of the readings of the word around the i-th (letters and digits, no space between)
// whose nearest run of ink is the run, in order.
QString readingsOfRun(const std::vector<LineSymbol>& symbols, size_t i, const Runs& runs, size_t run) {
    size_t first = i;
    while (first > 0 && !symbols[first].spaceBefore && isLetterOrDigit(symbols[first - 1])) --first;
    QString texts;
    for (size_t k = first; k < symbols.size() && isLetterOrDigit(symbols[k]) && (k == first || !symbols[k].spaceBefore);
         ++k) {
        if (nearestRun(runs, middle(symbols[k].box)) == run) texts += symbols[k].text;
    }
    return texts;
}

}  // namespace

void dropRepeatedLetters(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const Runs runs = GlyphComparison::inkedColumnRuns(line);
    if (runs.empty()) return;
    // The runs of ink no reading stands nearest to.
    const auto unread = [&](size_t run) {
        return std::ranges::none_of(symbols,
                                    [&](const LineSymbol& s) { return nearestRun(runs, middle(s.box)) == run; });
    };
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &a = symbols[i], &b = symbols[i + 1];
        if (!isLetterOrDigit(a) || !isLetterOrDigit(b) || b.spaceBefore) continue;
        const size_t run = nearestRun(runs, middle(a.box));
        if (nearestRun(runs, middle(b.box)) != run || !crowded(symbols, i, runs)) continue;
        const double first = runDifference(line, runs[run], a.text);
        const double second = runDifference(line, runs[run], b.text);
        if (!plainlyOne(std::min(first, second), runDifference(line, runs[run], a.text + b.text))) continue;
        // The reading to drop may be no repeat but a letter run together with its other neighbour, its
        // box misplaced ("ft" touching, f's box on the i): the two fit that neighbour's run clearly
        // better than the neighbour alone.
        const bool dropsSecond = first <= second;
        // Nor is it a repeat where the ink beside the run, under the box of the reading to drop, has
        // no reading of its own: the box stands off its letter ("el" of "Cancel", the l boxed over
        // the e, in WenQuanYi Zen Hei).
        const LineSymbol& dropped = dropsSecond ? b : a;
        const size_t beside = dropsSecond ? run + 1 : run - 1;
        if ((dropsSecond ? run + 1 < runs.size() : run > 0) && runs[beside].first <= dropped.box.right() &&
            runs[beside].second >= dropped.box.left() && unread(beside))
            continue;
        const size_t other = dropsSecond ? i + 2 : i - 1;
        if ((dropsSecond ? i + 2 < symbols.size() : i > 0) && isLetterOrDigit(symbols[other]) &&
            !(dropsSecond ? symbols[other].spaceBefore : a.spaceBefore)) {
            const size_t otherRun = nearestRun(runs, middle(symbols[other].box));
            // The neighbour's run may hold more letters run together with it ("ffi" of DejaVu Sans at
            // 12 px, the i's box on the n after it): all the readings nearest that run.
            const QString neighbours = readingsOfRun(symbols, other, runs, otherRun);
            const QString pair = dropsSecond ? b.text + neighbours : neighbours + a.text;
            if (otherRun != run && plainlyOne(runDifference(line, runs[otherRun], pair),
                                              runDifference(line, runs[otherRun], neighbours))) {
                continue;
            }
        }
        if (dropsSecond) {
            symbols.erase(symbols.begin() + long(i) + 1);
        } else {
            symbols[i + 1].spaceBefore = a.spaceBefore;
            symbols.erase(symbols.begin() + long(i));
        }
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/RepeatReadings.h"

#include "Platform/Recognition/GlyphComparison.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace RepeatReadings {
namespace {

bool isLetterOrDigit(const LineSymbol& symbol) {
    return symbol.text.size() == 1 && symbol.text.front().isLetterOrNumber() && symbol.text.front().unicode() < 0x2E80;
}

bool isPunctuation(const LineSymbol& symbol) { return symbol.text.size() == 1 && symbol.text.front().isPunct(); }

bool isCjk(const LineSymbol& symbol) {
    return std::ranges::any_of(symbol.text, [](QChar c) { return c.unicode() >= 0x2E80; });
}

double middle(const QRect& box) { return (box.left() + box.right()) / 2.0; }

using Runs = std::vector<std::pair<int, int>>;

// Whether the word around a reading (no space, no Chinese between) holds more readings than runs of
// ink: the boxes of a word may all lie a few pixels off, so their places alone are no sign.
bool crowded(const std::vector<LineSymbol>& symbols, size_t i, const Runs& runs) {
    size_t first = i, last = i;
    while (first > 0 && !symbols[first].spaceBefore && !isCjk(symbols[first - 1])) --first;
    while (last + 1 < symbols.size() && !symbols[last + 1].spaceBefore && !isCjk(symbols[last + 1])) ++last;
    const int left = symbols[first].box.left() - 2, right = symbols[last].box.right() + 2;
    const auto inWord = [&](const auto& run) {
        const double at = (run.first + run.second) / 2.0;
        return at >= left && at <= right;
    };
    return std::ranges::count_if(runs, inWord) < std::ptrdiff_t(last - first + 1);
}

// How unlike the text the ink of the run is.
double runDifference(const QImage& line, const std::pair<int, int>& run, const QString& text) {
    return GlyphComparison::proportionateDifference(GlyphComparison::inkInColumns(line, run), text,
                                                    GlyphComparison::latinScreenFonts());
}

// Whether a run is plainly one reading rather than the pair it is part of, by their differences:
// letters run together fit as a pair.
bool plainlyOne(double one, double pair) {
    constexpr double fitsWell = 0.25, clearlyBetter = 0.7;
    return one < fitsWell && one < clearlyBetter * pair;
}

// The run of inked columns nearest to x.
size_t nearestRun(const Runs& runs, double x) {
    const auto distance = [&](const std::pair<int, int>& run) {
        return x < run.first ? run.first - x : (x > run.second ? x - run.second : 0.0);
    };
    return size_t(std::ranges::min_element(runs, {}, distance) - runs.begin());
}

}  // namespace

void dropReadingsBetweenMarks(std::vector<LineSymbol>& symbols, const QImage& line) {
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

void dropReadingsOfOneMark(std::vector<LineSymbol>& symbols, const QImage& line) {
    const Runs runs = GlyphComparison::inkedColumnRuns(line);
    if (runs.empty()) return;
    // A punctuation mark is one small mark: two read one after the other from the same one (a comma
    // read "，,") are one reading.
    const int lineHeight = GlyphComparison::inkHeight(line);
    const auto small = [&](size_t run) {
        return GlyphComparison::inkInColumns(line, runs[run]).ink.height() * 2 <= lineHeight;
    };
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &a = symbols[i], &b = symbols[i + 1];
        if (!isPunctuation(a) || !isPunctuation(b) || b.spaceBefore) continue;
        const size_t run = nearestRun(runs, middle(a.box));
        if (nearestRun(runs, middle(b.box)) == run && small(run)) symbols.erase(symbols.begin() + long(i) + 1);
    }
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
        const size_t other = dropsSecond ? i + 2 : i - 1;
        if ((dropsSecond ? i + 2 < symbols.size() : i > 0) && isLetterOrDigit(symbols[other]) &&
            !(dropsSecond ? symbols[other].spaceBefore : a.spaceBefore)) {
            const size_t otherRun = nearestRun(runs, middle(symbols[other].box));
            const QString pair = dropsSecond ? b.text + symbols[other].text : symbols[other].text + a.text;
            if (otherRun != run && plainlyOne(runDifference(line, runs[otherRun], pair),
                                              runDifference(line, runs[otherRun], symbols[other].text))) {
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

void dropReadingsInsideSymbols(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QString distinct = QStringLiteral("%&@#");
    const QList<QFont>& fonts = GlyphComparison::latinScreenFonts();
    for (size_t i = 0; i < symbols.size(); ++i) {
        const LineSymbol& symbol = symbols[i];
        if (symbol.text.size() != 1 || !distinct.contains(symbol.text)) continue;
        // The glyph is as tall as the ink around its box (digits and capitals beside it).
        const QRect around = symbol.box.adjusted(-symbol.box.width(), 0, symbol.box.width(), 0);
        const QRect near = GlyphComparison::inkIn(line, QRect(around.left(), 0, around.width(), line.height())).ink;
        if (near.isEmpty()) continue;
        const int height = near.height();
        double best = 1.0;
        QRect found;
        for (const QFont& font : fonts) {
            const int width = int(std::lround(GlyphComparison::aspectOf(symbol.text, font) * height));
            if (width <= 0) continue;
            for (int x = symbol.box.left() - width; x <= symbol.box.right(); ++x) {
                const GlyphComparison::Mark mark =
                    GlyphComparison::inkIn(line, QRect(x, near.top(), width + 1, height));
                const double d = GlyphComparison::proportionateDifference(mark, symbol.text, {font});
                if (d < best) {
                    best = d;
                    found = mark.ink;
                }
            }
        }
        constexpr double fitsWell = 0.2;
        if (best >= fitsWell) continue;
        for (size_t j = symbols.size(); j-- > 0;) {
            const double at = middle(symbols[j].box);
            if (j != i && isLetterOrDigit(symbols[j]) && at > found.left() && at < found.right()) {
                if (j < i) --i;
                symbols.erase(symbols.begin() + long(j));
            }
        }
    }
}

}  // namespace RepeatReadings

#include "Platform/Recognition/Steps/SettleByWords.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <iterator>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// With the words to narrow it, the first pass can offer more glyphs than the search's.
constexpr int alike = 20;
// The reading gives way only to a glyph fitting the mark as closely as a screen's characters
// fit their own glyphs: the word list lacks many words (混排, 上周), and among the glyphs
// making one, some fit a mark somewhat (混排 read 混入, 全选 read 全速).
constexpr double fitsClosely = 0.115;
// The reading's own glyph may fit up to a fifth better: between near equals the word decides.
constexpr double aboutAsWell = 1.2;

using ChineseCharacters::bestFit;
using ChineseCharacters::cellsAround;
using ChineseCharacters::middleOf;
using ChineseCharacters::closestCommonCharacter;
using ChineseCharacters::neighbours;
using SymbolKinds::isIdeograph;

}  // namespace

void settleByWords(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    if (piece.traditional) return;
    const QImage& line = piece.image;
    const QList<QFont>& fonts = piece.fonts;
    const auto& isWord = piece.isWord;
    const auto ideograph = [&](qsizetype j) {
        return j >= 0 && j < std::ssize(symbols) && isIdeograph(symbols[size_t(j)].text);
    };
    // The runs of two or three characters holding the i-th, [from, to].
    using Run = std::pair<qsizetype, qsizetype>;
    const auto runsAround = [&](qsizetype i) {
        std::vector<Run> runs;
        for (qsizetype from = i - 2; from <= i; ++from) {
            for (qsizetype to = std::max(from + 1, i); to <= from + 2; ++to) {
                bool whole = true;
                for (qsizetype j = from; j <= to; ++j) whole = whole && ideograph(j);
                if (whole) runs.emplace_back(from, to);
            }
        }
        return runs;
    };
    // Whether the run reads a word with `text` in the i-th place.
    const auto word = [&](const Run& run, qsizetype i, const QString& text) {
        QString read;
        for (qsizetype j = run.first; j <= run.second; ++j) read += j == i ? text : symbols[size_t(j)].text;
        return isWord(read);
    };
    const auto inWord = [&](qsizetype i) {
        return std::ranges::any_of(runsAround(i),
                                   [&](const auto& run) { return word(run, i, symbols[size_t(i)].text); });
    };
    const int em = GlyphComparison::inkHeight(line);
    // Whether the cell another character fits leaves out ink of the reading's own cell, a quarter of
    // a square wide: it fits part of the mark and part of the next (件人 read 大人, the 亻 left out).
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    const auto leavesOut = [&](const QRect& cell, const QRect& own) {
        int outside = 0;
        for (const auto& [first, last] : runs) {
            outside += std::max(0, std::min({last, own.right(), cell.left() - 1}) - std::max(first, own.left()) + 1);
            outside += std::max(0, std::min(last, own.right()) - std::max({first, own.left(), cell.right() + 1}) + 1);
        }
        return outside * 4 >= em;
    };
    for (qsizetype i = 0; i < std::ssize(symbols); ++i) {
        LineSymbol& s = symbols[size_t(i)];
        if (!ideograph(i) || inWord(i)) continue;
        // Two characters side by side in no word are likely one misread: a character that makes a word
        // of them both is taken where it fits the mark closely (复制 read 夏制); a word with a neighbour
        // that already stands in one says little (带上周 is read 主上周 as well).
        std::vector<Run> runs;
        std::ranges::copy_if(runsAround(i), std::back_inserter(runs), [&](const Run& run) {
            for (qsizetype j = run.first; j <= run.second; ++j) {
                if (j != i && !inWord(j)) return true;
            }
            return false;
        });
        if (runs.empty()) continue;
        const auto joins = [&](QChar c) {
            return std::ranges::any_of(runs, [&](const auto& run) { return word(run, i, QString(c)); });
        };
        const int x = middleOf(s, em);
        const auto [best, found] = closestCommonCharacter(line, x, fonts, alike, joins);
        if (found.isNull() || best.difference >= fitsClosely || neighbours(symbols, size_t(i), QString(found)))
            continue;
        const ChineseCharacters::Fit own = bestFit(line, cellsAround(x, em), s.text, fonts);
        if (best.difference < aboutAsWell * own.difference && !leavesOut(best.cell, own.cell)) s.text = QString(found);
    }
}

}  // namespace CorrectionSteps

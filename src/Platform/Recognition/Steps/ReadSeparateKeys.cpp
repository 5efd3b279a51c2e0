#include "Platform/Recognition/Steps/ReadSeparateKeys.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/KeyShapes.h"
#include "Platform/Recognition/MarkShape.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>
#include <iterator>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// A key lower than the line's Chinese characters, or beside another key, may fit its references
// more loosely: small keys differ from them almost as much as from any character.
constexpr double closeEnoughForLow = 0.25;
// A neighbour's reading fits the ink past the key as screens' glyphs fit their references, at
// 0.2 at most (letters and characters mistaken for keys fit theirs at 0.16-0.25).
constexpr double fits = 0.2;

using KeyShapes::KeyMatch;
using KeyShapes::chineseHeight;
using KeyShapes::closestKey;
using KeyShapes::keyClearlyCloser;
using KeyShapes::keyCloseEnough;
using KeyShapes::keyFitsClosely;
using KeyShapes::keyShaped;
using KeyShapes::lowChinese;
using KeyShapes::lowerThanChinese;
using KeyShapes::mayBeKey;
using SymbolKinds::isChinese;
using SymbolKinds::isKey;

}  // namespace

void readSeparateKeys(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const int lineHeight = GlyphComparison::inkHeight(line);
    const int cjkHeight = chineseHeight(symbols, line);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    std::vector<bool> isKeyRun(runs.size(), false);
    // Whether the run became a key. `besideKey`: the run touches a key read from the ink (⇧⌘), so
    // a Chinese character read from it only needs the key to fit it better (a small ⇧ drawn in
    // the CJK font looks much like 介).
    const auto readRun = [&](int first, int last, bool besideKey) {
        const GlyphComparison::Mark mark = GlyphComparison::inkInColumns(line, {first, last});
        // As tall as capitals: not dots and dashes.
        if (mark.ink.height() * 2 < lineHeight) return false;
        const KeyMatch match = closestKey(mark);
        if (!match.key || match.difference >= closeEnoughForLow) return false;
        if (!mayBeKey(line, mark, match)) return false;
        const bool shaped = keyShaped(line, mark.ink, *match.key);
        // The symbols read from the run: centred in it, or where none is, covering half of it (a
        // neighbour's box reaching over half of a narrow mark is no reading of it). Boxes far wider
        // than the key are the engine's guesses over several marks: see below.
        const int width = last - first + 1;
        const auto centred = [&](const LineSymbol& s) {
            return s.box.width() <= 2 * width && s.box.center().x() >= first && s.box.center().x() <= last;
        };
        const bool anyCentred = std::ranges::any_of(symbols, centred);
        const auto inRun = [&](const LineSymbol& s) {
            const int overlap = std::min(s.box.right(), last) - std::max(s.box.left(), first) + 1;
            return centred(s) || (!anyCentred && s.box.width() <= 2 * width && overlap * 2 >= width);
        };
        auto from = std::ranges::find_if(symbols, inRun);
        auto to = std::find_if(from, symbols.end(), [&](const LineSymbol& s) { return !inRun(s); });
        if (std::any_of(from, to, isKey)) return false;
        // Where none was read: before the first character right of it.
        if (from == to) {
            from = to = std::ranges::find_if(symbols, [&](const LineSymbol& s) { return s.box.center().x() > last; });
        }
        if (KeyShapes::insideWordOrNumber(symbols, size_t(from - symbols.begin()), size_t(to - symbols.begin())))
            return false;
        // A box stretched over the key and a neighbour stays the neighbour's reading when the ink
        // past the key looks like it.
        const int reach = std::max(2, width / 3);
        const auto readsBeyond = [&](const LineSymbol& s, QRect beyond) {
            const GlyphComparison::Mark rest = GlyphComparison::inkIn(line, beyond);
            return rest.ink.height() * 2 >= lineHeight &&
                   GlyphComparison::difference(rest, s.text, ScreenFonts::symbols()) < fits;
        };
        if (from != to && from->box.left() < first - reach &&
            readsBeyond(*from, QRect(QPoint(from->box.left(), 0), QPoint(first - 1, line.height() - 1)))) {
            ++from;
        }
        if (from != to && std::prev(to)->box.right() > last + reach &&
            readsBeyond(*std::prev(to),
                        QRect(QPoint(last + 1, 0), QPoint(std::prev(to)->box.right(), line.height() - 1)))) {
            --to;
        }
        // Read by no box of its own: ink as tall as the Chinese characters within one's box may be
        // a part of it standing apart (亻 of 你, 亲 of 新 in a Kai or Ming font), which fits a key
        // only roughly.
        const auto holds = [&](const LineSymbol& s) {
            return isChinese(s.text) && s.box.left() <= first && s.box.right() >= last;
        };
        if (from == to && !shaped && match.difference >= keyFitsClosely && !lowerThanChinese(mark, cjkHeight) &&
            std::ranges::any_of(symbols, holds)) {
            return false;
        }
        // Nor is the part standing apart before a character whose box begins right after it, when the
        // two together are that character (亻 of 们 in a Kai face, read as ⇧).
        const auto partBefore = [&](const LineSymbol& s) {
            return isChinese(s.text) && s.box.left() > last && s.box.left() <= last + lineHeight / 2 &&
                   GlyphComparison::difference(GlyphComparison::inkInColumns(line, {first, first + cjkHeight - 1}),
                                               s.text, ScreenFonts::symbols()) < fits;
        };
        if (from == to && std::ranges::any_of(symbols, partBefore)) return false;
        QString read;
        for (auto it = from; it != to; ++it) read += it->text;
        const bool low = lowChinese(read, mark, cjkHeight) || (besideKey && isChinese(read));
        // The key's shape decides where the glyphs fit about alike.
        if (!shaped && match.difference >= (low ? closeEnoughForLow : keyCloseEnough)) return false;
        if (!shaped && !read.isEmpty() &&
            match.difference >=
                (low ? 1.0 : keyClearlyCloser) * GlyphComparison::difference(mark, read, ScreenFonts::symbols())) {
            return false;
        }
        const LineSymbol key{*match.key, mark.ink, from != to && from->spaceBefore};
        symbols.insert(symbols.erase(from, to), key);
        return true;
    };
    for (size_t r = 0; r < runs.size(); ++r) isKeyRun[r] = readRun(runs[r].first, runs[r].second, false);
    // Keys of one shortcut stand closer than a space.
    const auto touchesKey = [&](size_t r) {
        const auto near = [&](size_t a, size_t b) { return (runs[b].first - runs[a].second) * 3 <= lineHeight; };
        return (r > 0 && isKeyRun[r - 1] && near(r - 1, r)) ||
               (r + 1 < runs.size() && isKeyRun[r + 1] && near(r, r + 1));
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!isKeyRun[r] && touchesKey(r)) isKeyRun[r] = readRun(runs[r].first, runs[r].second, true);
    }
    // A box lying mostly over keys, and over marks that narrower boxes read, is one more reading of
    // them (⌘O read as 0 over both, and as O); so is one whose only ink is keys' (a ⇧ read as T by a
    // box reaching from it into the gap after it).
    const std::vector<LineSymbol> read = symbols;
    std::erase_if(symbols, [&](const LineSymbol& s) {
        int overKeys = 0, overRead = 0, overInk = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            const int shared =
                std::max(0, std::min(s.box.right(), runs[r].second) - std::max(s.box.left(), runs[r].first) + 1);
            overInk += shared;
            if (shared == 0) continue;
            if (isKeyRun[r]) {
                overKeys += shared;
            } else if (std::ranges::any_of(read, [&](const LineSymbol& o) {
                           return o.box.width() < s.box.width() && o.box.center().x() >= runs[r].first &&
                                  o.box.center().x() <= runs[r].second;
                       })) {
                overRead += shared;
            }
        }
        return !isKey(s) && overKeys > 0 && ((overKeys + overRead) * 3 >= s.box.width() * 2 || overKeys == overInk);
    });
}

}  // namespace CorrectionSteps

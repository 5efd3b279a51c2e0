#include "Platform/Recognition/Steps/ReadLettersBoxedTogether.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// The pair must fit the ink as closely as a screen's letters fit their own glyphs at best: thin
// letters beside a serif or a hook fit pairs such as ij up to 0.08.
constexpr double pairFitsWell = 0.07;
// The ink has the pair's proportions within about a sixth: a thin letter's stem (an i without its dot)
// fits ij as closely as a pair fits, at proportions a fifth apart.
constexpr double proportionsAlike = 0.15;
// And far better than the reading alone, which cannot have the ink's width.
constexpr double farBetter = 0.6;

// How far the ink's proportions lie from the glyph's in the nearest font (as a log ratio).
double proportionsApart(const GlyphComparison::Mark& mark, const QString& glyph, const QList<QFont>& fonts) {
    const double ink = double(mark.ink.width()) / mark.ink.height();
    double apart = 1e9;
    for (const QFont& font : fonts) {
        const double aspect = GlyphComparison::aspectOf(glyph, font);
        if (aspect > 0) apart = std::min(apart, std::abs(std::log(ink / aspect)));
    }
    return apart;
}

// Where the ink of an l's reading is two or three bars, apart in their middle rows, each inked in
// every row from its top to the ink's bottom over half its height at least: l's boxed as one ("hill"
// read "hil" in Liberation Serif at 12 and 16 px, whose l's serifs touch; "scrol" at 11 px), or an l
// and an i ("filed" read "fled" in Liberation Serif at 16 px, the i's dot in the f's hook): a bar
// from the ink's top is an l, one starting lower an i. The letters, and the column each after the
// first begins at.
std::optional<std::pair<QString, std::vector<int>>> barsOf(const QImage& line, const QRect& ink) {
    const QRect middle = ink.adjusted(0, ink.height() / 4, 0, -ink.height() / 4);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line.copy(middle));
    if (runs.size() < 2 || runs.size() > 3) return std::nullopt;
    QString letters;
    std::vector<int> starts;
    for (const auto& [first, last] : runs) {
        const auto inked = [&](int y) {
            const uchar* row = line.constScanLine(y);
            return std::any_of(row + ink.left() + first, row + ink.left() + last + 1,
                               [](uchar v) { return v < GlyphComparison::inkLevel; });
        };
        // The bar from the ink's bottom up, as far as it goes unbroken (an i's dot stands apart).
        if (!inked(ink.bottom())) return std::nullopt;
        int top = ink.bottom();
        while (top > ink.top() && inked(top - 1)) --top;
        if ((ink.bottom() - top + 1) * 2 < ink.height()) return std::nullopt;
        // An i's stem starts at the small letters' top, a quarter of the ink's height below its top
        // or more (its dot apart above it).
        if (top == ink.top()) {
            letters += u'l';
        } else if ((top - ink.top()) * 4 >= ink.height()) {
            letters += u'i';
        } else {
            return std::nullopt;
        }
        if (first != runs.front().first) starts.push_back(ink.left() + first);
    }
    if (!letters.contains(u'l')) return std::nullopt;
    return std::pair(letters, starts);
}

// Where the ink of an f's reading holds an i's stem after the f's: a second bar in its lower half,
// inked in every row from the small letters' top to the ink's bottom with nothing right of its top
// (an r's arm), its dot in the f's hook ("fill" read "fll" in Liberation Serif at 16 px, the i
// boxed with the f). The column the i begins at.
std::optional<int> iInHook(const QImage& line, const QRect& ink) {
    const std::vector<std::pair<int, int>> runs = GlyphComparison::barsInLowerHalf(line, ink);
    if (runs.size() != 2) return std::nullopt;
    const auto inked = [&](int y, int from, int to) {
        const uchar* row = line.constScanLine(y);
        return std::any_of(row + ink.left() + from, row + ink.left() + to + 1,
                           [](uchar v) { return v < GlyphComparison::inkLevel; });
    };
    const auto [first, last] = runs[1];
    if (!inked(ink.bottom(), first, last)) return std::nullopt;
    int top = ink.bottom();
    while (top > ink.top() && inked(top - 1, first, last)) --top;
    if ((top - ink.top()) * 4 < ink.height() || (ink.bottom() - top + 1) * 2 < ink.height()) return std::nullopt;
    for (int y = top; y <= top + 1; ++y) {
        if (last + 1 < ink.width() && inked(y, last + 1, ink.width() - 1)) return std::nullopt;
    }
    return ink.left() + first;
}

// Where an i's dot stands over one side of a small letter without a dot: a small mark of its own
// above the letter's top, over a bar inked in every row of the letter ("five" read "fve" at 11 px,
// the i boxed with the v it touches). The pair the reading makes with the i, and the column its
// second letter begins at.
std::optional<std::pair<QString, int>> dottedBarBeside(const QImage& line, const QRect& ink, const QString& read) {
    // The letter's columns and one more each side (a neighbour's hook reaching in touches them), up
    // to a letter's height above it.
    const QRect around = ink.adjusted(-1, -ink.height(), 1, 0) & line.rect();
    const QList<QRect> parts = inkComponents(line.copy(around), GlyphComparison::inkLevel);
    if (parts.size() != 2) return std::nullopt;
    // The box may hold the dot or not.
    const QRect letter = (parts[0].height() >= parts[1].height() ? parts[0] : parts[1]).translated(around.topLeft());
    const QRect dot = (parts[0].height() >= parts[1].height() ? parts[1] : parts[0]).translated(around.topLeft());
    if (letter.left() != ink.left() || letter.right() != ink.right() || letter.bottom() != ink.bottom() ||
        dot.bottom() >= letter.top() || dot.left() <= around.left() || dot.right() >= around.right() ||
        dot.height() * 3 > letter.height() || dot.width() * 3 > letter.width())
        return std::nullopt;
    for (int y = letter.top(); y <= letter.bottom(); ++y) {
        const uchar* row = line.constScanLine(y);
        if (std::none_of(row + dot.left(), row + dot.right() + 1,
                         [](uchar v) { return v < GlyphComparison::inkLevel; }))
            return std::nullopt;
    }
    // The dot at the letter's side: the i before it or after it.
    if (dot.right() < letter.left() + letter.width() / 3) return std::pair(u'i' + read, dot.right() + 1);
    if (dot.left() > letter.right() - letter.width() / 3) return std::pair(read + u'i', dot.left());
    return std::nullopt;
}

bool smallLatinLetter(const LineSymbol& s) {
    return s.text.size() == 1 && s.text.front() >= u'a' && s.text.front() <= u'z';
}

// The i-th reading made the letters, each after the first from its column in `starts` on.
void split(std::vector<LineSymbol>& symbols, size_t i, const QString& letters, const QRect& ink,
           const std::vector<int>& starts) {
    const LineSymbol read = symbols[i];
    for (qsizetype k = 0; k < letters.size(); ++k) {
        LineSymbol& s = k == 0 ? symbols[i] : *symbols.insert(symbols.begin() + long(i) + k, read);
        s.text = QString(letters[k]);
        s.spaceBefore = k == 0 && read.spaceBefore;
        const int left = k == 0 ? ink.left() : starts[size_t(k) - 1];
        const int right = k + 1 < letters.size() ? starts[size_t(k)] - 1 : ink.right();
        s.box = QRect(QPoint(left, read.box.top()), QPoint(right, read.box.bottom()));
    }
}

}  // namespace

void readLettersBoxedTogether(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QList<QFont>& fonts = ScreenFonts::latin();
    const int em = GlyphComparison::inkHeight(piece.image);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (s.matched || !smallLatinLetter(s)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(piece.image, s.box);
        if (mark.image.isNull()) continue;
        // Ink under a neighbour's box is the neighbour's, read already; a stroke under half the line's
        // height is no letter's whole ink. But for an i's box reaching one column into an l's bars
        // ("chill" read "chil" in Liberation Sans at 11 px, the bars a column apart).
        const bool thinBefore =
            i > 0 && s.text == u"l" && symbols[i - 1].text == u"i" && symbols[i - 1].box.right() == mark.ink.left();
        if ((i > 0 && mark.ink.left() <= symbols[i - 1].box.right() && !thinBefore) ||
            (i + 1 < symbols.size() && mark.ink.right() >= symbols[i + 1].box.left()) || mark.ink.height() * 2 < em) {
            continue;
        }
        if (const auto bars = s.text == u"l" ? barsOf(piece.image, mark.ink) : std::nullopt) {
            split(symbols, i, bars->first, mark.ink, bars->second);
            i += size_t(bars->first.size()) - 1;
            continue;
        }
        // An i read after it holds the stem itself.
        const bool iAfter = i + 1 < symbols.size() && symbols[i + 1].text == u"i";
        if (const std::optional<int> stem = s.text == u"f" && !iAfter ? iInHook(piece.image, mark.ink) : std::nullopt) {
            split(symbols, i, s.text + u'i', mark.ink, {*stem});
            ++i;
            continue;
        }
        if (const auto pair = SymbolKinds::smallLetters.contains(s.text)
                                  ? dottedBarBeside(piece.image, mark.ink, s.text)
                                  : std::nullopt) {
            split(symbols, i, pair->first, mark.ink, {pair->second});
            ++i;
            continue;
        }
        const double alone = GlyphComparison::proportionateDifference(mark, s.text, fonts);
        if (alone < pairFitsWell) continue;
        double best = 1;
        QString pair;
        for (const QChar c : letters) {
            for (const QString& both : {s.text + c, QString(c) + s.text}) {
                const double fit = GlyphComparison::proportionateDifference(mark, both, fonts);
                if (fit < best) {
                    best = fit;
                    pair = both;
                }
            }
        }
        // The ink as wide as two letters, not one with a serif or hook reaching out.
        if (best >= pairFitsWell || best >= farBetter * alone ||
            proportionsApart(mark, pair, fonts) >= std::min(proportionsAlike, proportionsApart(mark, s.text, fonts))) {
            continue;
        }
        // Each takes its half of the ink.
        split(symbols, i, pair, mark.ink, {mark.ink.left() + mark.ink.width() / 2});
        ++i;
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/ChineseCharacters.h"

#include "Platform/Recognition/GlyphComparison.h"

#include <QByteArray>
#include <QFont>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>

#include <iconv.h>

namespace ChineseCharacters {

bool isIdeograph(const QString& text) {
    return text.size() == 1 && text.front().unicode() >= 0x4E00 && text.front().unicode() <= 0x9FFF;
}

namespace {

// Whether the engine was unsure of the i-th symbol, a Chinese character it read (a misreading at
// small sizes rather than the other script or a rare character). One alone in its piece counts as
// unsure: the model's confidence comes from the characters around it too (a lone 剪 of 11 px read
// 前 at 97).
bool unsure(const std::vector<LineSymbol>& symbols, size_t i) {
    // The model reads the characters of its own script at 95–100.
    constexpr double sure = 90;
    return isIdeograph(symbols[i].text) && (symbols[i].confidence < sure || symbols.size() == 1);
}

// GB2312's first level: rows 0xB0–0xD7, cells 0xA1–0xFE, the last row ending at 0xF9.
QString commonCharacters() {
    QByteArray encoded;
    for (int row = 0xB0; row <= 0xD7; ++row) {
        for (int cell = 0xA1; cell <= (row == 0xD7 ? 0xF9 : 0xFE); ++cell) {
            encoded.append(char(row));
            encoded.append(char(cell));
        }
    }
    const iconv_t convert = iconv_open("UTF-8", "GB2312");
    if (convert == iconv_t(-1)) return {};
    QByteArray utf8(encoded.size() * 2, '\0');
    char* in = encoded.data();
    char* out = utf8.data();
    size_t inLeft = size_t(encoded.size()), outLeft = size_t(utf8.size());
    const size_t done = iconv(convert, &in, &inLeft, &out, &outLeft);
    iconv_close(convert);
    if (done == size_t(-1)) return {};
    utf8.truncate(utf8.size() - qsizetype(outLeft));
    return QString::fromUtf8(utf8);
}

// How unlike the glyph the ink is, in whichever of the fonts it fits best, drawn from its outline
// or from the font's own bitmap for the size (AR PL UMing's at 11–16 px, which Pango and ImageMagick
// draw: its 剪 of 11 px looks like 前 smoothed); 1 where their proportions differ (a neighbour's part
// in the cell, or a part of the mark).
double unlike(const GlyphComparison::Mark& mark, const QString& glyph, const QList<QFont>& fonts) {
    if (mark.ink.isEmpty()) return 1.0;
    const double aspect = double(mark.ink.width()) / mark.ink.height();
    double least = 1.0;
    for (const QFont& font : fonts) {
        const double expected = GlyphComparison::aspectOf(glyph, font);
        constexpr double spread = 1.4;
        if (expected <= 0 || aspect > expected * spread || aspect * spread < expected) continue;
        least = std::min({least, GlyphComparison::differenceNearSize(mark, glyph, font),
                          GlyphComparison::bitmapDifference(mark, glyph, font)});
    }
    return least;
}

struct Fit {
    double difference = 1.0;
    QRect cell;
};

// Cells of about a character's width to try: characters of small text touch their neighbours, and
// the engine's boxes lie a few pixels off, so a character's cell is the one its glyph fits best.
struct Cells {
    int fromLeft, toLeft;
    int fromWidth, toWidth;
};

// The cells holding x, and those reaching `slack` pixels past it either way.
Cells cellsAround(int x, int em, int slack = 0) { return {x - em + 2 - slack, x - 1 + slack, em - 3, em + 1}; }

Fit bestFit(const QImage& line, const Cells& cells, const QString& glyph, const QList<QFont>& fonts) {
    Fit best;
    for (int width = cells.fromWidth; width <= cells.toWidth; ++width) {
        for (int left = cells.fromLeft; left <= cells.toLeft; ++left) {
            const QRect cell(left, 0, width, line.height());
            const double d = unlike(GlyphComparison::inkIn(line, cell), glyph, fonts);
            if (d < best.difference) best = {d, cell};
        }
    }
    return best;
}

// A box far wider than a character is stretched over the next ones; its left side still stands
// where the character begins.
int middleOf(const LineSymbol& s, int em) {
    return s.box.width() > em * 3 / 2 ? s.box.left() + em / 2 : s.box.center().x();
}

// A mark the reading fits about as well as screens' characters fit their own glyphs is no other
// character.
constexpr double fitsPoorly = 0.2;

// Another character takes the reading's place when it fits the mark clearly better; much better
// where the reading is as likely as can be: the model sure of it, and it fitting the mark as well
// as screens' characters fit their own glyphs.
double betterBy(bool unsure, double difference) { return !unsure && difference < fitsPoorly ? 0.65 : 0.75; }

// Whether the ink in the cell fits the second glyph better by `by` than the first where the two
// differ (characters alike but for a part: 偏 and 编), in the font either fits best there.
bool fitsBetterWhereUnlike(const QImage& line, const QRect& cell, const QString& first, const QString& second,
                           const QList<QFont>& fonts, double by) {
    const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, cell);
    std::pair<double, double> closest{1.0, 1.0};
    for (const QFont& font : fonts) {
        const auto differences = GlyphComparison::differencesWhereUnlike(mark, first, second, font);
        if (std::min(differences.first, differences.second) < std::min(closest.first, closest.second)) {
            closest = differences;
        }
    }
    return closest.second < by * closest.first;
}

// Whether another character, fitting the mark as `alternative` does, replaces the reading fitting
// it by `read`: clearly better as a whole, or, no worse, clearly better where the two glyphs differ.
bool replaces(const QImage& line, const std::vector<LineSymbol>& symbols, size_t i, double read, const QString& other,
              const Fit& alternative, const QList<QFont>& fonts) {
    if (alternative.difference > read) return false;
    const double by = betterBy(unsure(symbols, i), read);
    return alternative.difference < by * read ||
           fitsBetterWhereUnlike(line, alternative.cell, symbols[i].text, other, fonts, by);
}

// Whether a symbol near the i-th (a mark of punctuation may lie between) reads `text`: where an
// alternative for the i-th is that, it was found on the neighbour's mark.
bool neighbours(const std::vector<LineSymbol>& symbols, size_t i, const QString& text) {
    constexpr size_t near = 2;
    for (size_t j = i > near ? i - near : 0; j <= std::min(i + near, symbols.size() - 1); ++j) {
        if (j != i && symbols[j].text == text) return true;
    }
    return false;
}

// How unlike its glyph a mark is when its reading is no better a guess than another character's:
// drawn as the references are (the same font and hinting), a line's characters fit them far better
// than screens' characters usually do, so a reading unlike its mark by much more than the line's
// other characters are is another character too. `differences` are the ideographs' ones.
double poorFit(const std::vector<LineSymbol>& symbols, const std::vector<double>& differences) {
    std::vector<double> ideographs;
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (isIdeograph(symbols[i].text)) ideographs.push_back(differences[i]);
    }
    if (ideographs.size() < 3) return fitsPoorly;
    const auto middle = ideographs.begin() + std::ssize(ideographs) / 2;
    std::ranges::nth_element(ideographs, middle);
    constexpr double beyondUsual = 0.06;
    return std::min(fitsPoorly, *middle + beyondUsual);
}

}  // namespace

QString commonCharactersMissing(const std::function<bool(const QString&)>& known) {
    QString missing;
    for (const QChar c : commonCharacters()) {
        if (!known(QString(c))) missing.append(c);
    }
    return missing;
}

QList<QFont> fontsOf(const std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QList<QFont> fonts = [] {
        QList<QFont> simplified;
        for (const GlyphComparison::ChineseFont& font : GlyphComparison::chineseScreenFonts()) {
            simplified.append(font.simplified);
        }
        return simplified;
    }();
    const int em = GlyphComparison::inkHeight(line);
    std::vector<double> unlikeness(size_t(fonts.size()), 0.0);
    bool compared = false;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const LineSymbol& s = symbols[i];
        if (!isIdeograph(s.text) || unsure(symbols, i)) continue;
        const GlyphComparison::Mark mark =
            GlyphComparison::inkIn(line, GlyphComparison::cellAround(line, middleOf(s, em), em));
        std::vector<double> differences;
        for (const QFont& font : fonts) differences.push_back(GlyphComparison::differenceNearSize(mark, s.text, font));
        // A cell holding part of the mark or of its neighbours is unlike the glyph in every font.
        if (std::ranges::min(differences) >= fitsPoorly) continue;
        for (size_t f = 0; f < differences.size(); ++f) unlikeness[f] += differences[f];
        compared = true;
    }
    if (!compared) return fonts;
    return {fonts[std::ranges::min_element(unlikeness) - unlikeness.begin()]};
}

std::vector<bool> doubtful(const std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts) {
    const int em = GlyphComparison::inkHeight(line);
    std::vector<double> differences(symbols.size(), 0.0);
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (!isIdeograph(symbols[i].text)) continue;
        differences[i] = bestFit(line, cellsAround(middleOf(symbols[i], em), em), symbols[i].text, fonts).difference;
    }
    const double poorly = poorFit(symbols, differences);
    std::vector<bool> doubts(symbols.size(), false);
    for (size_t i = 0; i < symbols.size(); ++i) doubts[i] = unsure(symbols, i) || differences[i] >= poorly;
    return doubts;
}

void settleDoubtfulCharacters(std::vector<LineSymbol>& symbols, const std::vector<bool>& doubts,
                              const std::vector<std::vector<LineSymbol>>& others, const QImage& line,
                              const QList<QFont>& fonts) {
    const int em = GlyphComparison::inkHeight(line);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!doubts[i]) continue;
        const int x = middleOf(s, em);
        const double read = bestFit(line, cellsAround(x, em), s.text, fonts).difference;
        // The other readings' character that fits the mark best.
        Fit alternative;
        QString found;
        for (const std::vector<LineSymbol>& other : others) {
            const auto distance = [&](const LineSymbol& t) { return std::abs(middleOf(t, em) - x); };
            const auto match = std::ranges::min_element(other, {}, distance);
            if (match == other.end() || distance(*match) > em / 2 || match->text == s.text ||
                !isIdeograph(match->text) || neighbours(symbols, i, match->text)) {
                continue;
            }
            const Fit fit = bestFit(line, cellsAround(x, em), match->text, fonts);
            if (fit.difference < alternative.difference) {
                alternative = fit;
                found = match->text;
            }
        }
        if (!found.isEmpty() && replaces(line, symbols, i, read, found, alternative, fonts)) s.text = found;
    }
}

namespace {

// The best of thousands of glyphs fits any mark somewhat: it must fit closer than one character
// compared alone needs to (readMissingCharacters).
constexpr double fitsWell = 0.16;

// Of the common characters `accepted` takes, the one whose glyph fits the mark about x best: in each
// font, the glyphs whose coarse shape is like the mark's are fitted to it; the few fitting best are
// then fitted closely, each in its own best cell.
std::pair<Fit, QChar> closestCommonCharacter(const QImage& line, int x, const QList<QFont>& fonts, int alike,
                                             const std::function<bool(QChar)>& accepted) {
    static const QString common = commonCharacters();
    const int em = GlyphComparison::inkHeight(line);
    const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, GlyphComparison::cellAround(line, x, em));
    std::vector<std::pair<double, QChar>> ranked;
    for (const QFont& font : fonts) {
        for (const QChar c : GlyphComparison::nearestGlyphs(mark, common, font, alike)) {
            if (accepted(c)) ranked.emplace_back(unlike(mark, QString(c), {font}), c);
        }
    }
    std::ranges::sort(ranked);
    // Fitted in other cells, a glyph fits its mark at most about twice as well.
    if (ranked.empty() || ranked.front().first > 2 * fitsWell) return {};
    constexpr int refined = 3;
    QString closest;
    for (const auto& [difference, c] : ranked) {
        if (closest.size() == refined) break;
        if (!closest.contains(c)) closest.append(c);
    }
    std::pair<Fit, QChar> best;
    for (const QChar c : closest) {
        const Fit fit = bestFit(line, cellsAround(x, em), QString(c), fonts);
        if (fit.difference < best.first.difference) best = {fit, c};
    }
    return best;
}

}  // namespace

void searchDoubtfulCharacters(std::vector<LineSymbol>& symbols, const std::vector<bool>& doubts, const QImage& line,
                              const QList<QFont>& fonts) {
    const int em = GlyphComparison::inkHeight(line);
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!doubts[i] || !unsure(symbols, i)) continue;
        const int x = middleOf(s, em);
        const auto [best, found] = closestCommonCharacter(line, x, fonts, 6, [](QChar) { return true; });
        if (found.isNull() || neighbours(symbols, i, QString(found))) continue;
        const double read = bestFit(line, cellsAround(x, em), s.text, fonts).difference;
        if (best.difference < fitsWell && replaces(line, symbols, i, read, QString(found), best, fonts))
            s.text = QString(found);
    }
}

void readSquareMarks(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts) {
    if (symbols.empty() || std::ranges::any_of(symbols, [](const LineSymbol& s) { return isIdeograph(s.text); }))
        return;
    // One mark: letters of a word stand apart by empty columns (and a word misread fits no Latin
    // glyph it is compared with below).
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    if (runs.size() != 1) return;
    const GlyphComparison::Mark mark = GlyphComparison::inkInColumns(line, runs.front());
    // Chinese characters need about 9 pixels of height for their strokes (screens draw them at 11
    // px and more); any dense glyph drawn smaller fits a blurred letter.
    constexpr int smallest = 9;
    // About square, as Chinese characters are: digits and most letters are narrower, words wider (a
    // digit fits a dense glyph squeezed to its width, 8 as 器).
    constexpr double squareWithin = 1.25;
    const double aspect = double(mark.ink.width()) / mark.ink.height();
    if (mark.ink.height() < smallest || aspect * squareWithin < 1 || aspect > squareWithin) return;
    const auto [best, found] =
        closestCommonCharacter(line, mark.ink.center().x(), fonts, 6, [](QChar) { return true; });
    if (found.isNull() || best.difference >= fitsWell) return;
    // The reading may be wrong too (Œ read as C): the mark is compared with it and with every Latin
    // letter, digit and sign.
    static const QString latinGlyphs = [] {
        QString glyphs;
        for (char16_t c = u'!'; c <= u'~'; ++c) glyphs.append(QChar(c));
        for (char16_t c = u'\u00A1'; c <= u'\u017F'; ++c) glyphs.append(QChar(c));
        return glyphs;
    }();
    const QList<QFont>& latinFonts = GlyphComparison::latinScreenFonts();
    QString reading;
    for (const LineSymbol& s : symbols) reading += s.text;
    double latin = GlyphComparison::proportionateDifference(mark, reading, latinFonts);
    for (const QChar c : latinGlyphs)
        latin = std::min(latin, GlyphComparison::proportionateDifference(mark, QString(c), latinFonts));
    if (best.difference >= betterBy(false, latin) * latin) return;
    LineSymbol character = symbols.front();
    character.text = QString(found);
    character.box = mark.ink;
    symbols = {character};
}

void settleByWords(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts,
                   const std::function<bool(const QString&)>& isWord) {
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
        // With the words to narrow it, the first pass can offer more glyphs than the search's.
        constexpr int alike = 20;
        const auto [best, found] = closestCommonCharacter(line, x, fonts, alike, joins);
        // The reading gives way only to a glyph fitting the mark as closely as a screen's characters
        // fit their own glyphs: the word list lacks many words (混排, 上周), and among the glyphs
        // making one, some fit a mark somewhat (混排 read 混入, 全选 read 全速).
        constexpr double fitsClosely = 0.115;
        if (found.isNull() || best.difference >= fitsClosely || neighbours(symbols, size_t(i), QString(found)))
            continue;
        constexpr double aboutAsWell = 1.2;
        if (best.difference < aboutAsWell * bestFit(line, cellsAround(x, em), s.text, fonts).difference)
            s.text = QString(found);
    }
}

void readMissingCharacters(std::vector<LineSymbol>& symbols, const QImage& line, const QString& missing,
                           const QList<QFont>& fonts) {
    if (missing.isEmpty()) return;
    const int em = GlyphComparison::inkHeight(line);
    // The engine's box may lie half a character off.
    std::vector<Fit> fits(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (isIdeograph(symbols[i].text))
            fits[i] = bestFit(line, cellsAround(middleOf(symbols[i], em), em, em / 2), symbols[i].text, fonts);
    }
    // Two readings fitting best on one mark: one of them was read from the ink beside it ("纸篓中"
    // read "纸中中"), the side with room for a character between the mark and the next one read;
    // else the one whose box lies farther from the mark.
    std::vector<bool> displaced(symbols.size(), false);
    const auto roomBetween = [&](size_t a, size_t b) {
        return a < symbols.size() && b < symbols.size() && isIdeograph(symbols[a].text) &&
               isIdeograph(symbols[b].text) && fits[b].cell.left() - fits[a].cell.right() - 1 >= em - 3;
    };
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const QRect shared = fits[i].cell & fits[i + 1].cell;
        if (!isIdeograph(symbols[i].text) || !isIdeograph(symbols[i + 1].text) ||
            shared.width() * 2 < fits[i].cell.width()) {
            continue;
        }
        const int middle = fits[i].cell.center().x();
        const bool first = (i > 0 && roomBetween(i - 1, i)) ||
                           (!roomBetween(i + 1, i + 2) && std::abs(middleOf(symbols[i], em) - middle) >
                                                              std::abs(middleOf(symbols[i + 1], em) - middle));
        displaced[first ? i : i + 1] = true;
    }
    std::vector<double> differences;
    for (const Fit& fit : fits) differences.push_back(fit.difference);
    const double poorly = poorFit(symbols, differences);
    const auto placed = [&](size_t i) {
        return isIdeograph(symbols[i].text) && fits[i].difference < poorly && !displaced[i];
    };
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& s = symbols[i];
        if (!isIdeograph(s.text) || placed(i)) continue;
        Fit read = fits[i];
        // Where the reading fits best is no guide when it is another shape: the character lies
        // between the neighbours read right.
        Cells cells{read.cell.left() - 2, read.cell.left() + 2, em - 3, em + 1};
        const int left = i > 0 && placed(i - 1) ? GlyphComparison::inkIn(line, fits[i - 1].cell).ink.right() + 1 : -1;
        const int right = i + 1 < symbols.size() && placed(i + 1)
                              ? GlyphComparison::inkIn(line, fits[i + 1].cell).ink.left() - 1
                              : -1;
        if (left >= 0 && right >= 0 && right - left + 1 >= em - 3 && right - left + 1 <= em + 3) {
            // Within them, leaving out a faint column of either.
            cells = {left, left + 1, right - left - 1, right - left + 1};
        } else if (left >= 0) {
            cells.fromLeft = left;
            cells.toLeft = left + 2;
        } else if (right >= 0) {
            cells.fromLeft = right - em - 2;
            cells.toLeft = right - em + 3;
        }
        // Compared where the missing characters are: a displaced reading's best place is another's.
        const Fit here = bestFit(line, cells, s.text, fonts);
        if (displaced[i] || here.difference < read.difference) read = here;
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(
            line, QRect(cells.fromLeft, 0, (cells.fromWidth + cells.toWidth) / 2, line.height()));
        std::vector<std::pair<double, QChar>> ranked;
        ranked.reserve(size_t(missing.size()));
        for (const QChar c : missing) {
            ranked.emplace_back(GlyphComparison::difference(mark, QString(c), fonts), c);
        }
        constexpr int refined = 3;
        const auto top = ranked.begin() + std::min<std::ptrdiff_t>(refined, std::ssize(ranked));
        std::ranges::partial_sort(ranked, top);
        Fit best;
        QChar found;
        for (auto it = ranked.begin(); it != top; ++it) {
            const Fit fit = bestFit(line, cells, QString(it->second), fonts);
            if (fit.difference < best.difference) {
                best = fit;
                found = it->second;
            }
        }
        // Compared at a few pixels, any complex glyph looks like a part of one.
        const bool fullSize = GlyphComparison::inkIn(line, best.cell).ink.height() * 4 >= em * 3;
        // As well as screens' characters fit their own glyphs.
        constexpr double fitsWell = 0.18;
        if (fullSize && best.difference < fitsWell &&
            best.difference < betterBy(unsure(symbols, i), read.difference) * read.difference) {
            s.text = QString(found);
        }
    }
}

void dropGhostCharacters(std::vector<LineSymbol>& symbols, const QImage& line, const QList<QFont>& fonts) {
    const int em = GlyphComparison::inkHeight(line);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    const auto inkedColumns = [&](int from, int to) {
        int columns = 0;
        for (const auto& [first, last] : runs) columns += std::max(0, std::min(last, to) - std::max(first, from) + 1);
        return columns;
    };
    const auto chinese = [&](size_t j) { return isIdeograph(symbols[j].text) && (j == 0 || !symbols[j].spaceBefore); };
    for (size_t i = 0; i + 2 < symbols.size(); ++i) {
        // Three Chinese readings within a square and a half: one too many for their ink.
        if (!isIdeograph(symbols[i].text) || !chinese(i + 1) || !chinese(i + 2) ||
            (middleOf(symbols[i + 2], em) - middleOf(symbols[i], em)) * 2 >= em * 3) {
            continue;
        }
        std::array<Fit, 3> fits;
        for (size_t k = 0; k < fits.size(); ++k) {
            fits[k] = bestFit(line, cellsAround(middleOf(symbols[i + k], em), em, em / 2), symbols[i + k].text, fonts);
        }
        // The one unlike its glyph wherever it is placed, while the other two fit theirs.
        const auto poor = [](const Fit& fit) { return fit.difference >= fitsPoorly; };
        if (std::ranges::count_if(fits, poor) != 1) continue;
        const size_t k = size_t(std::ranges::find_if(fits, poor) - fits.begin());
        const size_t g = i + k;
        const int middle = middleOf(symbols[g], em);
        // Where a reading's glyph fits best; a reading of something else stands in its box.
        const auto cellOf = [&](size_t j) {
            if (j >= i && j < i + fits.size()) return fits[j - i].cell;
            return isIdeograph(symbols[j].text)
                       ? bestFit(line, cellsAround(middleOf(symbols[j], em), em, em / 2), symbols[j].text, fonts).cell
                       : symbols[j].box;
        };
        // Its place lies in a neighbour's cell, and between that cell and the reading on its other
        // side (or the image's edge) there is no room for ink of its own.
        const auto noRoom = [&](int from, int to) { return inkedColumns(from, to) * 2 < em; };
        const bool afterNeighbour =
            k > 0 && fits[k - 1].cell.contains(middle, 0) &&
            noRoom(fits[k - 1].cell.right() + 1, g + 1 < symbols.size() ? cellOf(g + 1).left() - 1 : line.width() - 1);
        const bool beforeNeighbour = k + 1 < fits.size() && fits[k + 1].cell.contains(middle, 0) &&
                                     noRoom(g > 0 ? cellOf(g - 1).right() + 1 : 0, fits[k + 1].cell.left() - 1);
        if (!afterNeighbour && !beforeNeighbour) continue;
        if (g + 1 < symbols.size() && symbols[g].spaceBefore) symbols[g + 1].spaceBefore = true;
        symbols.erase(symbols.begin() + long(g));
    }
}

}  // namespace ChineseCharacters

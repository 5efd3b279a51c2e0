#include "Platform/Recognition/ChineseCharacters.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>

#include <iconv.h>

namespace ChineseCharacters {

using SymbolKinds::isIdeograph;

namespace {

// GB2312's first level: rows 0xB0–0xD7, cells 0xA1–0xFE, the last row ending at 0xF9.
QString decodeCommonCharacters() {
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

// Whether the line is drawn sharp, asked once a line image.
bool sharpLine(const QImage& line) {
    thread_local qint64 image = 0;
    thread_local bool sharp = false;
    if (image != line.cacheKey()) {
        image = line.cacheKey();
        sharp = GlyphComparison::drawnSharp(line);
    }
    return sharp;
}

// The line image fontsOf last found drawn sharp from outlines (not from a font's bitmaps, which
// another font's outlines drawn sharp fit closely enough to pass for other characters).
thread_local qint64 sharpOutlinesLine = 0;

// Whether marks are compared with glyphs drawn sharp from their outlines as well: on a line drawn
// so, in a font known from the characters the engine was sure of.
bool sharpOutlines(const QImage& line, const QList<QFont>& fonts) {
    return fonts.size() == 1 && line.cacheKey() == sharpOutlinesLine;
}

// How unlike the glyph the ink is, in whichever of the fonts it fits best, drawn from its outline
// or from the font's own bitmap for the size (AR PL UMing's at 11–16 px, which Pango and ImageMagick
// draw: its 剪 of 11 px looks like 前 smoothed), and on a line drawn sharp, drawn sharp as well; 1
// where their proportions differ (a neighbour's part in the cell, or a part of the mark).
double unlike(const GlyphComparison::Mark& mark, const QString& glyph, const QList<QFont>& fonts, bool sharp) {
    if (mark.ink.isEmpty()) return 1.0;
    const double aspect = double(mark.ink.width()) / mark.ink.height();
    double least = 1.0;
    for (const QFont& font : fonts) {
        const double expected = GlyphComparison::aspectOf(glyph, font);
        constexpr double spread = 1.4;
        if (expected <= 0 || aspect > expected * spread || aspect * spread < expected) continue;
        least = std::min({least, GlyphComparison::differenceNearSize(mark, glyph, font),
                          GlyphComparison::bitmapDifference(mark, glyph, font)});
        if (sharp) least = std::min(least, GlyphComparison::sharpDifference(mark, glyph, font));
    }
    return least;
}

}  // namespace

const QString& commonCharacters() {
    static const QString common = decodeCommonCharacters();
    return common;
}

bool unsure(const std::vector<LineSymbol>& symbols, size_t i) {
    // The model reads the characters of its own script at 95–100.
    constexpr double sure = 90;
    return isIdeograph(symbols[i].text) && (symbols[i].confidence < sure || symbols.size() == 1);
}

namespace {

// The ink of a cell of one line image compared with a glyph in a list of fonts.
struct InkKey {
    quintptr fonts;
    int left, top, right, bottom;
    QString glyph;
    bool operator==(const InkKey&) const = default;
};

size_t qHash(const InkKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.fonts, key.left, key.top, key.right, key.bottom, key.glyph);
}

// `unlike` of the ink in the cell, each stretch of ink and glyph compared once a line image: the
// steps search the same cells for the same readings (where the engine put a character, then wider
// around it), and cells reaching into the gaps between marks hold the same ink.
double unlikeInCell(const QImage& line, const QRect& cell, const QString& glyph, const QList<QFont>& fonts) {
    thread_local qint64 image = 0;
    thread_local QHash<InkKey, double> known;
    if (image != line.cacheKey()) {
        image = line.cacheKey();
        known.clear();
    }
    const QRect ink = GlyphComparison::inkBoxIn(line, cell);
    const InkKey key{quintptr(fonts.constData()), ink.left(), ink.top(), ink.right(), ink.bottom(), glyph};
    if (const auto found = known.constFind(key); found != known.cend()) return *found;
    return known[key] = unlike(GlyphComparison::inkIn(line, ink), glyph, fonts, sharpOutlines(line, fonts));
}

}  // namespace

Fit bestFit(const QImage& line, const Cells& cells, const QString& glyph, const QList<QFont>& fonts) {
    Fit best;
    for (int width = cells.fromWidth; width <= cells.toWidth; ++width) {
        for (int left = cells.fromLeft; left <= cells.toLeft; ++left) {
            const QRect cell(left, 0, width, line.height());
            const double d = unlikeInCell(line, cell, glyph, fonts);
            if (d < best.difference) best = {d, cell};
        }
    }
    return best;
}

int middleOf(const LineSymbol& s, int em) {
    return s.box.width() > em * 3 / 2 ? s.box.left() + em / 2 : s.box.center().x();
}

double betterBy(bool unsure, double difference) { return !unsure && difference < fitsPoorly ? 0.65 : 0.75; }

namespace {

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

}  // namespace

bool replaces(const QImage& line, const std::vector<LineSymbol>& symbols, size_t i, double read, const QString& other,
              const Fit& alternative, const QList<QFont>& fonts) {
    if (alternative.difference > read) return false;
    const double by = betterBy(unsure(symbols, i), read);
    return alternative.difference < by * read ||
           fitsBetterWhereUnlike(line, alternative.cell, symbols[i].text, other, fonts, by);
}

bool neighbours(const std::vector<LineSymbol>& symbols, size_t i, const QString& text) {
    constexpr size_t near = 2;
    for (size_t j = i > near ? i - near : 0; j <= std::min(i + near, symbols.size() - 1); ++j) {
        if (j != i && symbols[j].text == text) return true;
    }
    return false;
}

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
        for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
            simplified.append(font.simplified);
        }
        return simplified;
    }();
    const int em = GlyphComparison::inkHeight(line);
    std::vector<GlyphComparison::Mark> marks(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (!isIdeograph(symbols[i].text) || unsure(symbols, i)) continue;
        marks[i] = GlyphComparison::inkIn(line, GlyphComparison::cellAround(line, middleOf(symbols[i], em), em));
    }
    // Sharp text not drawn from a font's bitmaps is drawn from outlines: compared with them drawn sharp.
    bool outlines = sharpLine(line);
    for (size_t i = 0; i < symbols.size() && outlines; ++i) {
        outlines =
            marks[i].image.isNull() || GlyphComparison::drawnFromBitmaps(line, marks[i], symbols[i].text).isNull();
    }
    sharpOutlinesLine = outlines ? line.cacheKey() : 0;
    std::vector<double> unlikeness(size_t(fonts.size()), 0.0);
    bool compared = false;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const LineSymbol& s = symbols[i];
        const GlyphComparison::Mark& mark = marks[i];
        if (mark.image.isNull()) continue;
        std::vector<double> differences;
        for (const QFont& font : fonts) {
            double d = GlyphComparison::differenceNearSize(mark, s.text, font);
            if (outlines) d = std::min(d, GlyphComparison::sharpDifference(mark, s.text, font));
            differences.push_back(d);
        }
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

std::pair<Fit, QChar> closestOf(std::vector<std::pair<double, QChar>> ranked, const QImage& line, const Cells& cells,
                                const QList<QFont>& fonts) {
    // The right one is among the first three, and each costs a search over the cells.
    constexpr int refined = 3;
    std::ranges::sort(ranked);
    QString closest;
    for (const auto& [difference, c] : ranked) {
        if (closest.size() == refined) break;
        if (!closest.contains(c)) closest.append(c);
    }
    std::pair<Fit, QChar> best;
    for (const QChar c : closest) {
        const Fit fit = bestFit(line, cells, QString(c), fonts);
        if (fit.difference < best.first.difference) best = {fit, c};
    }
    return best;
}

std::pair<Fit, QChar> closestCommonCharacter(const QImage& line, int x, const QList<QFont>& fonts, int alike,
                                             const std::function<bool(QChar)>& accepted) {
    const QString& common = commonCharacters();
    const int em = GlyphComparison::inkHeight(line);
    const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, GlyphComparison::cellAround(line, x, em));
    std::vector<std::pair<double, QChar>> ranked;
    for (const QFont& font : fonts) {
        QString nearest = GlyphComparison::nearestGlyphs(mark, common, font, alike);
        if (sharpOutlines(line, fonts)) nearest += GlyphComparison::nearestSharpGlyphs(mark, common, font, alike, em);
        for (const QChar c : nearest) {
            if (accepted(c)) ranked.emplace_back(unlike(mark, QString(c), {font}, sharpOutlines(line, fonts)), c);
        }
    }
    std::ranges::sort(ranked);
    // Fitted in other cells, a glyph fits its mark at most about twice as well.
    if (ranked.empty() || ranked.front().first > 2 * searchFitsWell) return {};
    return closestOf(std::move(ranked), line, cellsAround(x, em), fonts);
}

}  // namespace ChineseCharacters

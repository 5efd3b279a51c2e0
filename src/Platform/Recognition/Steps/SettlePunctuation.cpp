#include "Platform/Recognition/Steps/SettlePunctuation.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/Steps/KeepWordSpaces.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// Look-alike marks differ by a few pixels: the other must fit a fifth better, more than the
// renderers differ by.
constexpr double clearlyCloser = 0.8;

// Whether the ink of the box is two marks or more one above the other.
bool stacked(const QImage& line, const QRect& ink) {
    const QList<QRect> parts = inkComponents(line.copy(ink), GlyphComparison::inkLevel);
    return std::ranges::any_of(parts, [&](const QRect& upper) {
        return std::ranges::any_of(parts, [&](const QRect& lower) { return lower.top() > upper.bottom(); });
    });
}

// Whether the mark has a tail: with its pixels fainter than ink (a comma's thin tail may be all
// anti-aliasing), it reaches below its ink and stands clearly taller than wide.
bool tailed(const QImage& line, const QRect& ink) {
    constexpr int faintInk = (GlyphComparison::inkLevel + 255) / 2;
    const QList<QRect> marks = inkComponents(line, faintInk);
    const auto whole = std::ranges::find_if(marks, [&](const QRect& m) { return m.contains(ink.center()); });
    return whole != marks.end() && whole->bottom() > ink.bottom() && whole->height() * 2 >= whole->width() * 3;
}

}  // namespace

void settlePunctuation(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    // What was read, and what it may be instead. A comma is never taken for the Chinese full stop
    // the other way round: its tail would have to vanish. Fonts that centre "：" in its square (AR
    // PL) draw two small dots that the engine reads as a comma.
    static const std::pair<QString, QString> alike[] = {
        {QStringLiteral("："), QStringLiteral("；")}, {QStringLiteral("；"), QStringLiteral("：")},
        {QStringLiteral(":"), QStringLiteral(";")},   {QStringLiteral(";"), QStringLiteral(":")},
        {QStringLiteral("，"), QStringLiteral("。")}, {QStringLiteral("。"), QStringLiteral("，")},
        {QStringLiteral(","), QStringLiteral("。")},  {QStringLiteral("，"), QStringLiteral("：")}};
    const int lineHeight = GlyphComparison::inkHeight(line);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    // The ink of a run of columns holding only low marks (punctuation), nearest to x within a square.
    const auto lowRunNear = [&](int x) {
        GlyphComparison::Mark nearest;
        int distance = lineHeight + 1;
        for (const auto& run : runs) {
            const auto [first, last] = run;
            const int d = x < first ? first - x : (x > last ? x - last : 0);
            if (d >= distance) continue;
            const GlyphComparison::Mark mark = GlyphComparison::inkInColumns(line, run);
            if (mark.ink.height() * 2 > lineHeight) continue;
            nearest = mark;
            distance = d;
        }
        return nearest;
    };
    for (LineSymbol& symbol : symbols) {
        if (symbol.matched) continue;
        for (const auto& [read, other] : alike) {
            if (symbol.text != read) continue;
            GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
            // A box beside its mark (seen at the end of lines): the mark next to it.
            if (mark.image.isNull()) {
                const int w = symbol.box.width();
                mark = GlyphComparison::markIn(line, symbol.box.adjusted(-w, 0, w, 0));
            }
            // Commas and full stops are low marks: a box holding more holds part of a neighbour, and
            // one holding nothing lies farther off its mark (a slim box several pixels past a colon):
            // theirs is the low mark nearest.
            if (mark.image.isNull() || (QStringLiteral("，。,").contains(read) && mark.ink.height() * 2 > lineHeight)) {
                mark = lowRunNear(symbol.box.center().x());
            }
            if (mark.image.isNull()) continue;
            // A colon and a semicolon are told apart by their lower part: a box holding only one
            // part of the mark (a slim box over a small colon) shows none to tell by. A colon is
            // never one mark.
            if ((QStringLiteral(":;：；").contains(read) || other == u"：") && !stacked(line, mark.ink)) continue;
            // A comma whose tail is fainter than ink is still a comma.
            if (other == u"。" && tailed(line, mark.ink)) continue;
            if (GlyphComparison::difference(mark, other, ScreenFonts::symbols()) <
                clearlyCloser * GlyphComparison::difference(mark, symbol.text, ScreenFonts::symbols())) {
                symbol.text = other;
                break;
            }
        }
    }
    // A comma between letters or digits, no space either side (a file name's dot: photos_0612,zip),
    // without a tail is a full stop; a thousands separator has its tail.
    for (size_t i = 1; i + 1 < symbols.size(); ++i) {
        if (symbols[i].text != u"," || symbols[i].spaceBefore || symbols[i + 1].spaceBefore ||
            !SymbolKinds::isLetterOrDigit(symbols[i - 1]) || !SymbolKinds::isLetterOrDigit(symbols[i + 1])) {
            continue;
        }
        const GlyphComparison::Mark mark = lowRunNear(symbols[i].box.center().x());
        const QRect before = GlyphComparison::markIn(line, symbols[i - 1].box).ink;
        const QRect after = GlyphComparison::markIn(line, symbols[i + 1].box).ink;
        if (mark.image.isNull() || before.isEmpty() || after.isEmpty()) continue;
        // On the baseline (the lower of the neighbours' bottoms: one may have a descender).
        const bool onBaseline = mark.ink.bottom() <= std::min(before.bottom(), after.bottom());
        if (onBaseline && !tailed(line, mark.ink)) symbols[i].text = QStringLiteral(".");
    }
    // A comma of either width between a Chinese character and a letter, under half the line's height
    // from the letter: a file name's dot (季度报告.docx), which small bitmap faces draw with a tail. A
    // full-width comma leaves the rest of its square, over half of it, before what follows. (After a
    // digit nothing tells: "1204, failed" in small type stands as close as the dot in budget_2024.xlsx.)
    const std::vector<std::pair<int, int>> aboveBaseline = runsAboveBaseline(line);
    for (size_t i = 1; i + 1 < symbols.size(); ++i) {
        LineSymbol& mark = symbols[i];
        const QString& next = symbols[i + 1].text;
        const bool letterAfter = next.size() == 1 && next.front().isLetter() && next.front().unicode() < 0x80;
        if ((mark.text != u"," && mark.text != u"，") || !letterAfter || !SymbolKinds::isIdeograph(symbols[i - 1].text))
            continue;
        if (inkGap(aboveBaseline, mark, symbols[i + 1]) * 2 >= lineHeight) continue;
        mark.text = QStringLiteral(".");
        symbols[i + 1].spaceBefore = false;
    }
}

}  // namespace CorrectionSteps

#include "Platform/Recognition/Steps/ReadSquareMarks.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QList>

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// Chinese characters need about 9 pixels of height for their strokes (screens draw them at 11
// px and more); any dense glyph drawn smaller fits a blurred letter.
constexpr int smallest = 9;
// About square, as Chinese characters are: digits and most letters are narrower, words wider (a
// digit fits a dense glyph squeezed to its width, 8 as 器).
constexpr double squareWithin = 1.25;

using ChineseCharacters::betterBy;
using ChineseCharacters::closestCommonCharacter;
using ChineseCharacters::searchFitsWell;
using SymbolKinds::isIdeograph;

}  // namespace

void readSquareMarks(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    if (piece.traditional) return;
    const QImage& line = piece.image;
    const QList<QFont>& fonts = piece.fonts;
    if (symbols.empty() || std::ranges::any_of(symbols, [](const LineSymbol& s) { return isIdeograph(s.text); }))
        return;
    // One mark: letters of a word stand apart by empty columns (and a word misread fits no Latin
    // glyph it is compared with below).
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    if (runs.size() != 1) return;
    const GlyphComparison::Mark mark = GlyphComparison::inkInColumns(line, runs.front());
    const double aspect = double(mark.ink.width()) / mark.ink.height();
    if (mark.ink.height() < smallest || aspect * squareWithin < 1 || aspect > squareWithin) return;
    const auto [best, found] = closestCommonCharacter(line, mark.ink.center().x(), fonts,
                                                      ChineseCharacters::searchAlike, [](QChar) { return true; });
    if (found.isNull() || best.difference >= searchFitsWell) return;
    // The reading may be wrong too (Œ read as C): the mark is compared with it and with every Latin
    // letter, digit and sign.
    static const QString latinGlyphs = [] {
        QString glyphs;
        for (char16_t c = u'!'; c <= u'~'; ++c) glyphs.append(QChar(c));
        for (char16_t c = u'\u00A1'; c <= u'\u017F'; ++c) glyphs.append(QChar(c));
        return glyphs;
    }();
    const QList<QFont>& latinFonts = ScreenFonts::latin();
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

}  // namespace CorrectionSteps

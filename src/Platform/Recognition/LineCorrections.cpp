#include "Platform/Recognition/LineCorrections.h"

#include "Platform/Recognition/ChineseCharacters.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <mutex>

#include "Platform/Recognition/Steps/DropEndMarksWithoutInk.h"
#include "Platform/Recognition/Steps/DropGhostCharacters.h"
#include "Platform/Recognition/Steps/DropMarksOnBlank.h"
#include "Platform/Recognition/Steps/DropQuotesBeforeColons.h"
#include "Platform/Recognition/Steps/DropReadingsBetweenMarks.h"
#include "Platform/Recognition/Steps/DropReadingsInsideSymbols.h"
#include "Platform/Recognition/Steps/DropRepeatedLetters.h"
#include "Platform/Recognition/Steps/DropRepeatedPunctuation.h"
#include "Platform/Recognition/Steps/DropSpacesBeforeClosingMarks.h"
#include "Platform/Recognition/Steps/DropStopsWithoutDot.h"
#include "Platform/Recognition/Steps/ReadChineseFullStops.h"
#include "Platform/Recognition/Steps/ReadAtSigns.h"
#include "Platform/Recognition/Steps/ReadBitmapLetters.h"
#include "Platform/Recognition/Steps/ReadDollarSigns.h"
#include "Platform/Recognition/Steps/ReadDroppedEndMarks.h"
#include "Platform/Recognition/Steps/ReadDroppedMarks.h"
#include "Platform/Recognition/Steps/ReadEllipses.h"
#include "Platform/Recognition/Steps/ReadExclamationMarks.h"
#include "Platform/Recognition/Steps/ReadLettersBoxedTogether.h"
#include "Platform/Recognition/Steps/ReadMissingCharacters.h"
#include "Platform/Recognition/Steps/ReadEmptyPiecesEnlarged.h"
#include "Platform/Recognition/Steps/ReadPercentSigns.h"
#include "Platform/Recognition/Steps/ReadPieceEndsInContext.h"
#include "Platform/Recognition/Steps/ReadSeparateKeys.h"
#include "Platform/Recognition/Steps/ReadSharpRuns.h"
#include "Platform/Recognition/Steps/ReadShortcutLetters.h"
#include "Platform/Recognition/Steps/ReadSquareMarks.h"
#include "Platform/Recognition/Steps/ReadTouchingKeys.h"
#include "Platform/Recognition/Steps/ReadUnderscores.h"
#include "Platform/Recognition/Steps/SearchDoubtfulCharacters.h"
#include "Platform/Recognition/Steps/SettleByWords.h"
#include "Platform/Recognition/Steps/KeepWordSpaces.h"
#include "Platform/Recognition/Steps/RemoveSpacesBetweenChinese.h"
#include "Platform/Recognition/Steps/SettleDoubtfulCharacters.h"
#include "Platform/Recognition/Steps/SettleLatinWords.h"
#include "Platform/Recognition/Steps/SettleLetterCase.h"
#include "Platform/Recognition/Steps/SettleLookAlikes.h"
#include "Platform/Recognition/Steps/SettlePunctuation.h"
#include "Platform/Recognition/Steps/SettlePunctuationWidth.h"
#include "Platform/Recognition/Steps/SettleScript.h"
#include "Platform/Recognition/Steps/SettleShortcutKeys.h"

namespace LineCorrections {
namespace {

using namespace CorrectionSteps;

// The readings completed first: a piece read as nothing read larger, the ends of pieces read with
// context, the script chosen (its model reads the line again). Then, piece by piece: whole
// characters first, while the boxes are the engine's: a lone square mark, the doubtful characters
// (read again, then searched), those of a line drawn sharp (matched pixel for pixel), the keys, the
// characters the model lacks, the ghosts, the look-alikes no word holds and the dollar signs read
// as characters. Then the marks built of dots, which the character steps may have moved boxes off;
// then the repeat readings, which need the keys and dots in place, and a letter boxed over two; the
// end of the line; and last the single letters and marks whose look-alike is told by the finished
// line around them (a digit beside digits, the case among the line's heights), the look-alikes that
// make a word of their word, and the word spaces the ink shows, none before a closing mark. Last,
// across the pieces, what the finished characters around them settle:
// punctuation as wide as the script it stands in, no spaces between Chinese characters.
constexpr Step order[] = {
    {"read empty pieces enlarged", nullptr, readEmptyPiecesEnlarged},
    {"read piece ends in context", nullptr, readPieceEndsInContext},
    {"settle the script", nullptr, settleScript, ScreenFonts::chineseFonts},
    {"read square marks", readSquareMarks, nullptr, ScreenFonts::chineseFonts | ScreenFonts::latinFonts},
    {"settle doubtful characters", settleDoubtfulCharacters, nullptr, ScreenFonts::chineseFonts},
    {"search doubtful characters", searchDoubtfulCharacters, nullptr, ScreenFonts::chineseFonts},
    {"read sharp runs", readSharpRuns, nullptr, ScreenFonts::chineseFonts},
    {"read separate keys", readSeparateKeys, nullptr, ScreenFonts::symbolFonts},
    {"read touching keys", readTouchingKeys, nullptr, ScreenFonts::symbolFonts},
    {"settle shortcut keys", settleShortcutKeys, nullptr, ScreenFonts::latinFonts},
    {"read shortcut letters", readShortcutLetters, nullptr},
    {"read missing characters", readMissingCharacters, nullptr, ScreenFonts::chineseFonts},
    {"drop ghost characters", dropGhostCharacters, nullptr, ScreenFonts::chineseFonts},
    {"settle by words", settleByWords, nullptr, ScreenFonts::chineseFonts},
    {"read dollar signs", readDollarSigns, nullptr, ScreenFonts::chineseFonts | ScreenFonts::latinFonts},
    {"read ellipses", readEllipses, nullptr},
    {"read underscores", readUnderscores, nullptr},
    {"drop stops without dot", dropStopsWithoutDot, nullptr},
    {"drop end marks without ink", dropEndMarksWithoutInk, nullptr},
    {"drop marks on blank", dropMarksOnBlank, nullptr},
    {"drop readings between marks", dropReadingsBetweenMarks, nullptr, ScreenFonts::latinFonts},
    {"drop readings inside symbols", dropReadingsInsideSymbols, nullptr, ScreenFonts::latinFonts},
    {"read percent signs", readPercentSigns, nullptr, ScreenFonts::latinFonts},
    {"read at signs", readAtSigns, nullptr, ScreenFonts::latinFonts},
    {"drop repeated punctuation", dropRepeatedPunctuation, nullptr, ScreenFonts::latinFonts},
    {"drop repeated letters", dropRepeatedLetters, nullptr, ScreenFonts::latinFonts},
    {"read letters boxed together", readLettersBoxedTogether, nullptr, ScreenFonts::latinFonts},
    {"read dropped end marks", readDroppedEndMarks, nullptr},
    {"read dropped marks", readDroppedMarks, nullptr},
    {"read exclamation marks", readExclamationMarks, nullptr},
    {"drop quotes before colons", dropQuotesBeforeColons, nullptr},
    {"settle punctuation", settlePunctuation, nullptr, ScreenFonts::symbolFonts},
    {"read Chinese full stops", readChineseFullStops, nullptr},
    {"settle letter case", settleLetterCase, nullptr},
    {"read bitmap letters", readBitmapLetters, nullptr, ScreenFonts::chineseFonts},
    {"settle look-alikes", settleLookAlikes, nullptr, ScreenFonts::latinFonts},
    {"settle Latin words", settleLatinWords, nullptr},
    {"keep word spaces", keepWordSpaces, nullptr},
    {"drop spaces before closing marks", dropSpacesBeforeClosingMarks, nullptr},
    {"settle punctuation width", nullptr, settlePunctuationWidth},
    {"remove spaces between Chinese", nullptr, removeSpacesBetweenChinese},
};

}  // namespace

std::span<const Step> steps() { return order; }

namespace {

// Whether the step's fonts can be had; a missing family is logged the first time a step needs it.
bool fontsFor(const Step& step, const ScreenFonts::Installed& installed) {
    if (step.fonts == ScreenFonts::none) return true;
    static std::mutex mutex;
    static QSet<QString> logged;
    for (const QString& family : ScreenFonts::missing(step.fonts, installed)) {
        const std::scoped_lock lock(mutex);
        if (logged.contains(family)) continue;
        logged.insert(family);
        qWarning(
            "Text recognition: the font \"%s\" is not installed; the corrections comparing marks with it "
            "are skipped",
            qUtf8Printable(family));
    }
    return ScreenFonts::usable(step.fonts, installed);
}

}  // namespace

void correct(LineReading& line, std::span<const Step> chain, const ScreenFonts::Installed& installed) {
    for (auto step = chain.begin(); step != chain.end() && !line.failed;) {
        if (step->line) {
            if (fontsFor(*step, installed)) step->line(line);
            ++step;
            continue;
        }
        const auto run = std::find_if(step, chain.end(), [](const Step& s) { return s.line != nullptr; });
        std::vector<const Step*> usable;
        for (auto s = step; s != run; ++s) {
            if (fontsFor(*s, installed)) usable.push_back(&*s);
        }
        for (PieceReading& piece : line.pieces) {
            if (piece.fontsStale) {
                piece.piece.fonts = ChineseCharacters::fontsOf(piece.symbols, piece.piece.image);
                piece.fontsStale = false;
            }
            for (const Step* s : usable) s->piece(piece.symbols, piece.piece);
        }
        step = run;
    }
}

}  // namespace LineCorrections

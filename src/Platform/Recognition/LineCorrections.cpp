#include "Platform/Recognition/LineCorrections.h"

#include "Platform/Recognition/Steps/DropEndMarksWithoutInk.h"
#include "Platform/Recognition/Steps/DropGhostCharacters.h"
#include "Platform/Recognition/Steps/DropQuotesBeforeColons.h"
#include "Platform/Recognition/Steps/DropReadingsBetweenMarks.h"
#include "Platform/Recognition/Steps/DropReadingsInsideSymbols.h"
#include "Platform/Recognition/Steps/DropRepeatedLetters.h"
#include "Platform/Recognition/Steps/DropRepeatedPunctuation.h"
#include "Platform/Recognition/Steps/DropStopsWithoutDot.h"
#include "Platform/Recognition/Steps/ReadChineseFullStops.h"
#include "Platform/Recognition/Steps/ReadDroppedEndMarks.h"
#include "Platform/Recognition/Steps/ReadEllipses.h"
#include "Platform/Recognition/Steps/ReadExclamationMarks.h"
#include "Platform/Recognition/Steps/ReadMissingCharacters.h"
#include "Platform/Recognition/Steps/ReadPercentSigns.h"
#include "Platform/Recognition/Steps/ReadSeparateKeys.h"
#include "Platform/Recognition/Steps/ReadSharpRuns.h"
#include "Platform/Recognition/Steps/ReadShortcutLetters.h"
#include "Platform/Recognition/Steps/ReadSquareMarks.h"
#include "Platform/Recognition/Steps/ReadTouchingKeys.h"
#include "Platform/Recognition/Steps/ReadUnderscores.h"
#include "Platform/Recognition/Steps/SearchDoubtfulCharacters.h"
#include "Platform/Recognition/Steps/SettleByWords.h"
#include "Platform/Recognition/Steps/SettleDoubtfulCharacters.h"
#include "Platform/Recognition/Steps/SettleLetterCase.h"
#include "Platform/Recognition/Steps/SettleLookAlikes.h"
#include "Platform/Recognition/Steps/SettlePunctuation.h"
#include "Platform/Recognition/Steps/SettleShortcutKeys.h"

namespace LineCorrections {
namespace {

using namespace CorrectionSteps;

// Whole characters first, while the boxes are the engine's: a lone square mark, the doubtful
// characters (read again, then searched), those of a line drawn sharp (matched pixel for pixel), the
// keys, the characters the model lacks, the ghosts and the look-alikes no word holds. Then the marks built of dots, which the character steps may have
// moved boxes off; then the repeat readings, which need the keys and dots in place; the end of the
// line; and last the single letters and marks whose look-alike is told by the finished line around
// them (a digit beside digits, the case among the line's heights).
constexpr Step order[] = {
    {"read square marks", readSquareMarks},
    {"settle doubtful characters", settleDoubtfulCharacters},
    {"search doubtful characters", searchDoubtfulCharacters},
    {"read sharp runs", readSharpRuns},
    {"read separate keys", readSeparateKeys},
    {"read touching keys", readTouchingKeys},
    {"settle shortcut keys", settleShortcutKeys},
    {"read shortcut letters", readShortcutLetters},
    {"read missing characters", readMissingCharacters},
    {"drop ghost characters", dropGhostCharacters},
    {"settle by words", settleByWords},
    {"read ellipses", readEllipses},
    {"read underscores", readUnderscores},
    {"drop stops without dot", dropStopsWithoutDot},
    {"drop end marks without ink", dropEndMarksWithoutInk},
    {"drop readings between marks", dropReadingsBetweenMarks},
    {"drop readings inside symbols", dropReadingsInsideSymbols},
    {"read percent signs", readPercentSigns},
    {"drop repeated punctuation", dropRepeatedPunctuation},
    {"drop repeated letters", dropRepeatedLetters},
    {"read dropped end marks", readDroppedEndMarks},
    {"read exclamation marks", readExclamationMarks},
    {"drop quotes before colons", dropQuotesBeforeColons},
    {"settle punctuation", settlePunctuation},
    {"read Chinese full stops", readChineseFullStops},
    {"settle letter case", settleLetterCase},
    {"settle look-alikes", settleLookAlikes},
};

}  // namespace

std::span<const Step> steps() { return order; }

void correct(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    for (const Step& step : order) step.apply(symbols, piece);
}

}  // namespace LineCorrections

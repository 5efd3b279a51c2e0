/*
 * Runs four correction steps that remove surplus readings, where one drawn sign was read twice or
 * a reading landed between or inside others. Rows hold a name, the drawn text, the reading, the
 * expected text and a style. Round brackets in the reading hold a surplus reading without ink of
 * its own, and square or curly ones group readings that share ink. Rows with real doubles or
 * touching letters guard against removing too much.
 */
#include "Platform/Recognition/Steps/DropReadingsBetweenMarks.h"
#include "Platform/Recognition/Steps/DropReadingsInsideSymbols.h"
#include "Platform/Recognition/Steps/DropRepeatedLetters.h"
#include "Platform/Recognition/Steps/DropRepeatedPunctuation.h"
#include "StepFixture.h"

using StepFixture::Style;

namespace {

const Style menu{.pixelSize = 13, .latin = QStringLiteral("Liberation Sans")};
const Style text{.pixelSize = 16};
// Full hinting at this small size serves the affinity row, where the letters ffi run together.
const Style smallText{.pixelSize = 12, .hinting = QFont::PreferFullHinting};
const Style mono{.pixelSize = 15, .latin = QStringLiteral("DejaVu Sans Mono")};
const Style smallMing{.pixelSize = 12, .chinese = QStringLiteral("AR PL UMing CN"), .smooth = false};

}  // namespace

// In fu(l)llstop three l readings stand for two drawn letters, and just the one in between goes.
// Zoom guards the tight case, where letters touch and none is surplus.
STEP_TABLE(RepeatStepsTest, DropReadingsBetweenMarks) {
    return StepFixture::Table(CorrectionSteps::dropReadingsBetweenMarks,
                              {
                                  {"a digit between a key and a letter", "打开 ⌘O", "打开⌘(8)O", "打开⌘O", text},
                                  {"a letter between two letters", "full stop", "fu(l)llstop", "fullstop", text},
                                  {"letters read right", "full stop", "fullstop", "fullstop", text},
                                  {"touching letters", "Zoom", "Zoom", "Zoom", menu},
                              });
}

// The sign wins whichever side the surplus falls on: [9%] and [%6] both leave %, and [%%] leaves
// one. Digits before the sign have their own ink, so 100 keeps both zeros.
STEP_TABLE(RepeatStepsTest, DropReadingsInsideSymbols) {
    return StepFixture::Table(
        CorrectionSteps::dropReadingsInsideSymbols,
        {
            {"a digit read inside % before it", "Zoom 100%", "Zoom100[9%]", "Zoom100%", menu},
            // The readings before the digit are still compared with the sign.
            {"a digit read inside % before it, after a colon", "Zoom: 100%", "Zoom:100[9%]", "Zoom:100%", menu},
            {"% read twice from its halves", "Zoom 100%", "Zoom100[%%]", "Zoom100%", menu},
            {"a digit read inside % after it", "Zoom 100%", "Zoom100[%6]", "Zoom100%", menu},
            {"a letter inside &", "A & B", "A[&8]B", "A&B", text},
            {"a ring read as a digit before % in brackets", "Saved (16%) then", "Saved_16[3%]_then", "Saved16%then",
             menu},
            {"read right", "Zoom 100%", "Zoom100%", "Zoom100%", menu},
            {"@ between letters", "me@home", "me@home", "me@home", text},
        });
}

// The survivor is not simply the first reading: {，,} keeps the first, {-.} keeps the second. An
// opening bracket can also yield a false digit, so {(1}10%) drops one 1, while {(}10%) must keep
// its only 1. Marks with their own ink stay, as in ?! and ，….
STEP_TABLE(RepeatStepsTest, DropRepeatedPunctuation) {
    return StepFixture::Table(
        CorrectionSteps::dropRepeatedPunctuation,
        {
            {"a comma read twice", "你好，世界", "你好{，,}世界", "你好，世界", text},
            {"a comma read from an ellipsis's last dot", "打开… Ctrl", "打开[…,]Ctrl", "打开…Ctrl", menu},
            {"a hyphen read before an ellipsis on no ink of its own", "暂停…", "暂停(-)…", "暂停…", text},
            {"a hyphen read before an ellipsis in a small bitmap face", "暂停…", "暂停(-)…", "暂停…", smallMing},
            {"a comma of its own before an ellipsis", "好吧，…", "好吧，…", "好吧，…", text},
            {"a digit read once more from an opening bracket", "misses (10%) logged", "misses{(1}10%)logged",
             "misses(10%)logged", text},
            {"a digit of its own after an opening bracket", "misses (10%) logged", "misses{(}10%)logged",
             "misses(10%)logged", text},
            {"a stop read twice", "Done.", "Done{..}", "Done.", text},
            {"a stop read as a hyphen too", "list below.", "listbelow{-.}", "listbelow.", text},
            {"two marks of their own", "Wait?!", "Wait?!", "Wait?!", text},
            {"an ellipsis's dots read right", "a... b", "a...b", "a...b", text},
        });
}

// Which reading goes depends on the drawn shape: {1l} keeps its second character and [09] its
// first. Sharing a box is not enough to drop a letter, since {el} in Loftel and [in] in affinity
// must both keep their two letters.
STEP_TABLE(RepeatStepsTest, DropRepeatedLetters) {
    return StepFixture::Table(
        CorrectionSteps::dropRepeatedLetters,
        {
            {"l read as 1l", "ls -l", "ls-{1l}", "ls-l", mono},
            {"0 read as 09", "2024", "2[09]24", "2024", mono},
            {"letters read right", "ls -l", "ls-l", "ls-l", mono},
            {"double letters", "full", "full", "full", text},
            {"touching letters ft", "Shift", "Shift", "Shift", text},
            // Boxed from its neighbour's ink over its own: the ink beside the run has no reading of its own.
            {"a letter boxed over its neighbour and itself in a crowded word", "Loftel", "Loft{el}+", "Loftel", text},
            // ffi run together, the i boxed on the letter after it: its ink is in the f's run.
            {"an i boxed on the letter after ffi run together", "affinity", "aff_[in]ity", "affinity", smallText},
        });
}

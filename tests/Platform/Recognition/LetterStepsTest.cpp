/*
 * Checks the steps that mend Latin letters, digits and the marks beside them, each from its own
 * evidence: the pixels of bitmap type, the ink under a box, a letter's height, the shape of
 * look-alikes, or a list of words. The tables hold drawn text, reading and expected text; the
 * expected text keeps the misreading where a step must leave it alone. Three tests change the
 * symbols by hand instead, for boxes and spaces that need exact control. They make their changes
 * before pieceOf is given the symbols, and then run the step on both.
 */
#include "Platform/Recognition/Steps/ReadBitmapLetters.h"
#include "Platform/Recognition/Steps/ReadLettersBoxedTogether.h"
#include "Platform/Recognition/Steps/SettleLatinWords.h"
#include "Platform/Recognition/Steps/SettleLetterCase.h"
#include "Platform/Recognition/Steps/SettleLookAlikes.h"
#include "StepFixture.h"

using StepFixture::Style;

namespace {

const Style large{.pixelSize = 20};
const Style text{.pixelSize = 16};
// Its dotted zero can pass for a 6 and its l for a t, which the look-alike rows rely on.
const Style mono{.pixelSize = 15, .latin = QStringLiteral("DejaVu Sans Mono")};
// Its zero holds a dot free of the outline, which the engine can take for a 9.
const Style liberationMono{.pixelSize = 13, .latin = QStringLiteral("Liberation Mono")};
const Style menu{.pixelSize = 12};
const Style kai{.pixelSize = 13, .latin = QStringLiteral("AR PL UKai CN")};
// Hinted to whole pixels, as a window's Xft draws it: every glyph drawn alike wherever it stands.
const Style hintedKai{.pixelSize = 13, .latin = QStringLiteral("AR PL UKai CN"), .hinting = QFont::PreferFullHinting};
const Style largeKai{.pixelSize = 15, .latin = QStringLiteral("AR PL UKai CN")};
// Bitmaps for the Latin letters alone; the Chinese font stays the default one.
const Style uming{.pixelSize = 16, .latin = QStringLiteral("AR PL UMing CN"), .smooth = false};
// Ming's bitmaps at 12 px, black as the recogniser's line images of them are.
const Style smallMing{.pixelSize = 12,
                      .latin = QStringLiteral("AR PL UMing CN"),
                      .chinese = QStringLiteral("AR PL UMing CN"),
                      .smooth = false,
                      .ink = 0};
// The counterpart of the smooth style of the same 16 px: 836 KB is mended when drawn in this one
// and left as read in the other.
const Style bitmapUming{.pixelSize = 16,
                        .latin = QStringLiteral("AR PL UMing CN"),
                        .chinese = QStringLiteral("AR PL UMing CN"),
                        .smooth = false};

}  // namespace

// The step answers to bitmap type only. A misread 836HB becomes 836KB when the line is drawn from
// Ming's bitmaps and stays 836HB when it is drawn smooth. A Chinese character beside a number is
// not taken for a digit just because of its place: the 了 of 评分4.了分 becomes 7, as a 7 was drawn
// there, while the 个 of 共4个 stays.
STEP_TABLE(LetterStepsTest, ReadBitmapLettersByTheirPixels) {
    // In the Cancel OK row two readings, L and I, lie over each other where O and K stand, so
    // their boxes do not tell the letters apart and the pixels have to.
    return StepFixture::Table(
        CorrectionSteps::readBitmapLetters,
        {
            {"K read as H", "836 KB", "836HB", "836KB", bitmapUming},
            {"D read as 0", "磁盘 D:", "磁盘0:", "磁盘D:", bitmapUming},
            {"a word's letters boxed over each other", "Cancel OK", "Cancel{LI}+", "CancelOK", bitmapUming},
            {"read right", "12 KB", "12KB", "12KB", bitmapUming},
            {"a digit read as a Chinese character", "评分 4.7 分", "评分4.了分", "评分4.7分", smallMing},
            {"a Chinese character is no digit", "共 4 个", "共4个", "共4个", smallMing},
            {"smooth letters are left", "836 KB", "836HB", "836HB", text},
        });
}

// Ming's brackets and percent signs at 12 px, its bitmaps, read as Chinese marks and characters.
STEP_TABLE(LetterStepsTest, ReadBitmapMarksAroundNumbers) {
    // The number of readings need not match the number of marks: 对 lying over both % and ) gives
    // back two marks, while 〈 and 《 read for one bracket give back one. 仃 beside 12 stays, since
    // no mark was drawn there. In the 80% row the reading's box reaches on over the 。, and the
    // expected text shows that this step does not put the 。 back.
    return StepFixture::Table(
        CorrectionSteps::readBitmapLetters,
        {
            {"a bracket read as a Chinese one", "用量 (69%)", "用量【69%）", "用量(69%)", smallMing},
            {"a percent sign and bracket read as one character", "进度 (86%)", "进度【86对+", "进度(86%)", smallMing},
            {"one bracket read twice", "进度 (86%)", "进度{〈《}86%）", "进度(86%)", smallMing},
            {"a percent sign read as a letter", "已用 45%", "已用45W", "已用45%", smallMing},
            {"read right", "已用 45%", "已用45%", "已用45%", smallMing},
            {"a character beside the digits is no mark", "第12行", "第12仃", "第12仃", smallMing},
            {"a reading reaching past the marks is left", "已达 80%。", "已达80%+", "已达80%", smallMing},
            {"smooth marks are left", "用量 (69%)", "用量【69%)", "用量【69%)", text},
        });
}

// The space the engine read into a Chinese bracket stays before the bracket read in its place.
TEST(LetterStepsTest, ABitmapBracketKeepsTheSpaceBeforeIt) {
    for (const auto& [drawn, spaced] :
         {std::pair{QStringLiteral("用量 (69%)"), true}, {QStringLiteral("用量(69%)"), false}}) {
        const StepFixture::Drawn line = StepFixture::draw(drawn, smallMing);
        // Spaces are no symbols of their own, so the bracket is symbol 2, after 用 and 量, in both
        // drawings.
        std::vector<LineSymbol> symbols = StepFixture::reading(line, QStringLiteral("用量【69%）"));
        // Cleared for both drawings, so a space found afterwards can only come from the step
        // itself, which has to tell the two drawings apart.
        symbols[2].spaceBefore = false;
        CorrectionSteps::readBitmapLetters(symbols, StepFixture::pieceOf(line, symbols));
        // Ends the test when the text is wrong, because symbols[2] is sure to be the bracket only
        // if the characters came out as expected.
        ASSERT_EQ(StepFixture::textOf(symbols), QStringLiteral("用量(69%)")) << drawn.toStdString();
        EXPECT_EQ(symbols[2].spaceBefore, spaced) << drawn.toStdString();
    }
}

// Hinted to whole pixels, as a window's Xft draws Latin text.
STEP_TABLE(LetterStepsTest, ReadLettersBoxedTogether) {
    // Size and hinting decide which letters touch and how wide their bars are, so a row's
    // misreading belongs to its style and may not arise in another.
    const Style sans{.pixelSize = 12, .latin = QStringLiteral("Liberation Sans"), .hinting = QFont::PreferFullHinting};
    const Style largerSans{
        .pixelSize = 13, .latin = QStringLiteral("Liberation Sans"), .hinting = QFont::PreferFullHinting};
    const Style serif{.pixelSize = 15, .latin = QStringLiteral("Liberation Serif")};
    const Style smallSerif{
        .pixelSize = 12, .latin = QStringLiteral("Liberation Serif"), .hinting = QFont::PreferFullHinting};
    const Style hintedSerif{
        .pixelSize = 16, .latin = QStringLiteral("Liberation Serif"), .hinting = QFont::PreferFullHinting};
    const Style smallSans{
        .pixelSize = 11, .latin = QStringLiteral("Liberation Sans"), .hinting = QFont::PreferFullHinting};
    // A + marks a reading whose box takes in the next letter too: in atal+mast one l covers two,
    // and the ink has to give ll back. Not every such box is split: fr read as f and lt read as l
    // stay as read (afy, abol). The rows read right hold shapes that invite a false split, such as
    // a lone i, a hooked f, or a v or n beside an i.
    return StepFixture::Table(
        CorrectionSteps::readLettersBoxedTogether,
        {
            {"the f boxed over the u", "Battery full", "Batteryf+ll", "Batteryfull", sans},
            {"one l boxed over both", "will be", "wil+be", "willbe", largerSans},
            {"read right", "Battery full", "Batteryfull", "Batteryfull", sans},
            {"an i is no ij", "All files filtered", "Allfilesfiltered", "Allfilesfiltered", serif},
            {"a hooked f is no fi", "Turn off the", "Turnoffthe", "Turnoffthe", serif},
            {"ll read as one l, serifs touching", "the mill.", "themil+.", "themill.", smallSerif},
            {"ll read as one l at 11 px", "a tall mast", "atal+mast", "atallmast", smallSans},
            {"li read as one l", "a lid", "al+d", "alid", smallSerif},
            {"il read as one l", "the soil", "thesol+", "thesoil", hintedSerif},
            {"fi read as f", "to fill up", "tof+llup", "tofillup", hintedSerif},
            {"fi read as f at 12 px", "a final", "af+nal", "afinal", smallSerif},
            {"fr read as f", "a fry", "af+y", "afy", hintedSerif},
            {"lt read as one l", "a bolt", "abol+", "abol", smallSerif},
            {"an i boxed with the v it touches", "a fivefold", "afv+efold", "afivefold", smallSans},
            {"a v read right beside an i", "a fivefold", "afivefold", "afivefold", smallSans},
            {"an n read right after an i", "a dining", "adining", "adining", smallSans},
        });
}

// The engine boxed an l's two bars as one l, and the i before them up to the first bar: the i's box
// takes no letter's ink from the l's.
TEST(LetterStepsTest, ReadLettersBoxedTogetherAfterAnIReachingIntoThem) {
    const Style smallSans{
        .pixelSize = 11, .latin = QStringLiteral("Liberation Sans"), .hinting = QFont::PreferFullHinting};
    // Both texts end in "ill", which the index below counts on.
    for (const QString& drawn : {QStringLiteral("a chill"), QStringLiteral("to grill")}) {
        const StepFixture::Drawn line = StepFixture::draw(drawn, smallSans);
        std::vector<LineSymbol> symbols = line.symbols;
        // The i is third from the end: "a chill" has six symbols, the space not counted, so i is 3
        // and the two l's are 4 and 5.
        const size_t i = symbols.size() - 3;
        // A QRect's right edge belongs to it, so the i's box now shares one column with the first
        // l's.
        symbols[i].box.setRight(symbols[i + 1].box.left());
        // Has to come before the pop below, while the last l's box is still there to join.
        symbols[i + 1].box |= symbols[i + 2].box;
        // Leaves "achil", its last l boxed over both bars; the step has to make "achill" of it
        // again.
        symbols.pop_back();
        CorrectionSteps::readLettersBoxedTogether(symbols, StepFixture::pieceOf(line, symbols));
        EXPECT_EQ(StepFixture::textOf(symbols).toStdString(), QString(drawn).remove(u' ').toStdString());
    }
}

// Letters shaped alike in both cases are told apart by their height against others in the line:
// the S of Screenshot goes small, the o of Office goes capital. With nothing sure to compare with,
// COws stays as read.
STEP_TABLE(LetterStepsTest, SettleLetterCaseByHeight) {
    // Only the letter in doubt is settled: OpenoFFice becomes OpenOFFice, its two F's left as
    // read. The Kai rows go further and tell an r from a T, so each of the two sizes also has a
    // row whose T is right and must stay.
    return StepFixture::Table(
        CorrectionSteps::settleLetterCase,
        {
            {"s read as S", "Hello Korvane screenshot test", "HelloKorvaneScreenshottest", "HelloKorvanescreenshottest",
             large},
            {"O read as o", "Open Office", "OpenoFFice", "OpenOFFice", large},
            {"capitals read right", "Save As Export", "SaveAsExport", "SaveAsExport", large},
            {"small letters read right", "zoom window", "zoomwindow", "zoomwindow", large},
            {"no capitals to compare", "cows", "COws", "COws", large},
            {"P read as p", "Please review", "pleasereview", "Pleasereview", large},
            {"p read as P", "photo.png", "photo.Png", "photo.png", large},
            {"p and P read right", "Open PDF app", "OpenPDFapp", "OpenPDFapp", large},
            {"r read as T", "readme first.txt", "Teadmefirst.txt", "readmefirst.txt", kai},
            {"r read as T in Kai at 15 px", "release notes", "Teleasenotes", "releasenotes", largeKai},
            {"T read right", "Total: Tests", "Total:Tests", "Total:Tests", kai},
            {"T read right in Kai at 15 px", "The tree", "Thetree", "Thetree", largeKai},
        });
}

// The engine's box of a small letter may reach over a tall neighbour ("txt", its x boxed from one t
// to the other; an s boxed over the t after it), and the letter was made a capital: its own middle
// is no taller than the small letters. A capital's middle is as tall as the capitals.
TEST(LetterStepsTest, SettleLetterCaseByTheMiddleOfAWideBox) {
    // Letters are counted without spaces, from 0: 15 is the x of txt, 7 the s of list, 4 the O of
    // Office. A new row needs a letter with a neighbour on both sides, as both are read below. The
    // O is the opposite case, a capital that must stay one under the same widened box.
    const struct {
        const char* drawn;
        int letter;  // read right, its box widened to both neighbours' middles
        const char* mended;
    } rows[] = {
        {"release_notes.txt", 15, "release_notes.txt"},
        {"todo_list.md", 7, "todo_list.md"},
        {"Open Office", 4, "Open Office"},
    };
    // The second font brings other letter widths, so the widened boxes take in other shares of the
    // neighbours.
    for (const Style& style : {text, Style{.pixelSize = 14, .latin = QStringLiteral("WenQuanYi Zen Hei")}}) {
        for (const auto& row : rows) {
            const StepFixture::Drawn drawn = StepFixture::draw(QString::fromUtf8(row.drawn), style);
            std::vector<LineSymbol> symbols = drawn.symbols;
            LineSymbol& letter = symbols[size_t(row.letter)];
            // These refer to the symbols themselves, not to copies. That holds because only the
            // box of the letter between them is changed.
            const QRect &before = symbols[size_t(row.letter) - 1].box, &after = symbols[size_t(row.letter) + 1].box;
            // Top and bottom come from all three boxes: the x between two t's gets a box as tall
            // as a t, so the box's height alone would make it a capital.
            const QRect all = letter.box | before | after;
            // Ends at the neighbours' middles, so the box holds half of each of them beside the
            // whole letter.
            letter.box = QRect(QPoint(before.center().x(), all.top()), QPoint(after.center().x(), all.bottom()));
            CorrectionSteps::settleLetterCase(symbols, StepFixture::pieceOf(drawn, symbols));
            // Put together here with its spaces, because the rows give the text as drawn and
            // StepFixture::textOf leaves spaces out.
            QString text;
            for (const LineSymbol& s : symbols) text += (s.spaceBefore ? QStringLiteral(" ") : QString()) + s.text;
            EXPECT_EQ(text.toStdString(), row.mended) << style.pixelSize << " px";
        }
    }
}

// Neighbours and ink both count. The 0 after ⌘ becomes O, while the zeros of 100OK stay digits.
// The last 6 of 4.66 becomes G where a G was drawn, yet the 12.66 drawn as such keeps its 6, so a
// doubled digit alone is no reason to change it.
STEP_TABLE(LetterStepsTest, SettleLookAlikesByTheirMarks) {
    // The same letter read right elsewhere in the line helps: the 1's of installa11.sh are drawn
    // like the l's of install and become l's, while the 1 of 1stfloor is unlike the l after it and
    // stays. This suits hintedKai, whose glyphs come out alike wherever they stand. In the rows
    // with a comma or stop boxed into an l, the l has to stay an l; the mark is not put back, so
    // the expected text lacks it.
    return StepFixture::Table(
        CorrectionSteps::settleLookAlikes,
        {
            {"ls -l read as 1s -L", "ls -l /home/user", "1s-L/home/user", "ls-l/home/user", mono},
            {"⌘O read as ⌘0", "打开 ⌘O", "打开⌘0", "打开⌘O", menu},
            {"⌘S read as ⌘5", "另存为 ⇧⌘S", "另存为⇧⌘5", "另存为⇧⌘S", menu},
            {"a dotted zero read as 6", "2024-08-15", "2624-08-15", "2024-08-15", mono},
            {"a zero with a free dot read as 9", "code 404", "code494", "code404", liberationMono},
            {"nines, eights and sixes read right", "986 689", "986689", "986689", liberationMono},
            {"a bitmap 1 beside digits read as l", "12401", "1240l", "12401", uming},
            {"a number read right", "Build 2048", "Build2048", "Build2048", text},
            {"a word read right", "Solo", "Solo", "Solo", text},
            {"a zero among digits", "100 OK", "100OK", "100OK", text},
            {"a terminal's l read as t", "failed: 3", "faited:3", "failed:3", mono},
            {"a terminal's t read right", "the total", "thetotal", "thetotal", mono},
            {"small terminal l's read as t", "closed files", "ctosedfites", "closedfiles",
             Style{.pixelSize = 11, .latin = QStringLiteral("DejaVu Sans Mono")}},
            {"terminal l's read as t", "closed files", "ctosedfites", "closedfiles",
             Style{.pixelSize = 13, .latin = QStringLiteral("Liberation Mono")}},
            {"serif l's read as t", "little battle", "titttebattte", "littlebattle",
             Style{.pixelSize = 13, .latin = QStringLiteral("Liberation Serif")}},
            {"small sans t's and l's read right", "little battle", "littlebattle", "littlebattle",
             Style{.pixelSize = 11, .latin = QStringLiteral("Liberation Sans")}},
            {"small serif t's and l's read right", "little battle", "littlebattle", "littlebattle",
             Style{.pixelSize = 12, .latin = QStringLiteral("Liberation Serif")}},
            {"a typewriter l read as 1, its twin read as l", "list below", "1istbelow", "listbelow", hintedKai},
            {"typewriter l's read as 1, their twins read as l", "install all.sh", "installa11.sh", "installall.sh",
             hintedKai},
            {"a 1 read right beside an l unlike it", "1st floor", "1stfloor", "1stfloor", mono},
            {"an l boxed with the comma after it", "shell fell, but", "shellfell+but", "shellfellbut", text},
            {"an l boxed with the stop after it", "It is all.", "Itisall+", "Itisall", text},
            {"typewriter 1's of a date read right beside an l", "2021-07-11 all", "2021-07-11all", "2021-07-11all",
             hintedKai},
            {"a size's G read as 6 (terminal)", "容量 4.6G", "容量4.66", "容量4.6G", mono},
            {"a size's G read as 6 before a comma (Kai)", "剩余 12.6G，", "剩余12.66，", "剩余12.6G，", kai},
            {"a number's last 6 read right", "价格 12.66 元", "价格12.66元", "价格12.66元", mono},
        });
}

// The words the word lists hold are given; the rest are none.
STEP_TABLE(LetterStepsTest, SettleLatinWordsByTheWordLists) {
    // Here r and n stand close enough to be read as one m, or as rm with the m boxed over both.
    const Style serif{
        .pixelSize = 16, .latin = QStringLiteral("Liberation Serif"), .hinting = QFont::PreferFullHinting};
    const Style smallSans{
        .pixelSize = 11, .latin = QStringLiteral("Liberation Sans"), .hinting = QFont::PreferFullHinting};
    // The empty braces fill the table's `missing`; the words follow. A listed word is not enough
    // by itself, the ink has to agree: "five" is listed, yet a T drawn with one bar stays in
    // withTve. "yam" is listed so that theyam counts as a word already and is not turned into
    // yarn. "ovis" is the word that owis would give if its w were a v, so without it that row
    // would prove little. The list is in small letters, and Churned and Stubborn are found in it
    // all the same.
    return StepFixture::Table(
        CorrectionSteps::settleLatinWords,
        {
            {"rn read as m", "the hornets", "thehom+ets", "thehornets", serif},
            {"rn read as rm, the m boxed over both", "Stubborn", "Stubbo{rm}+", "Stubborn", serif},
            {"rn read as m, a sentence's first word", "Churned", "Chum+ed", "Churned", serif},
            {"an m making a word of its own is left", "the yarn", "theyam+", "theyam", serif},
            {"a small w read as its capital", "they dwell", "theydWell", "theydwell", smallSans},
            {"a small o read as its capital", "to govern", "togOvern", "togovern", smallSans},
            {"a capital in a file name is left", "dWell.txt", "dWell.txt", "dWell.txt", smallSans},
            {"an l read as i at a word's start", "a lizard", "aiizard", "alizard", smallSans},
            {"a dotted i at a word's start is left", "a iizard", "aiizard", "aiizard", smallSans},
            {"a v read as w", "two fives", "twofiwes", "twofives", smallSans},
            {"a w as wide as a w is left", "the owls", "theowis", "theowis", smallSans},
            {"fi read as a T starting a word", "with five", "withT+ve", "withfive", smallSans},
            {"fi read as an f", "23 files", "23f+les", "23files", smallSans},
            {"a T of one bar is left", "with Tve", "withTve", "withTve", smallSans},
        },
        {},
        {QStringLiteral("hornets"), QStringLiteral("stubborn"), QStringLiteral("churned"), QStringLiteral("yarn"),
         QStringLiteral("yam"), QStringLiteral("dwell"), QStringLiteral("govern"), QStringLiteral("lizard"),
         QStringLiteral("fives"), QStringLiteral("ovis"), QStringLiteral("five"), QStringLiteral("files")});
}

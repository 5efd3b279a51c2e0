/*
 * Checks the steps that put back modifier keys and shortcut letters the engine misread in lines of
 * text. A row gives its name, the text drawn, the engine's reading of it, the text expected once
 * the step has run, and the style to draw in; readings leave out the drawn spaces. Rows whose
 * reading and expected text are the same guard against false mends. LineStepsTest.cpp runs the
 * rows through the whole chain too, where the result may lie no further from the drawn text than
 * the expected text does, so a new row must hold there as well.
 */
#include "Platform/Recognition/Steps/ReadSeparateKeys.h"
#include "Platform/Recognition/Steps/ReadShortcutLetters.h"
#include "Platform/Recognition/Steps/ReadTouchingKeys.h"
#include "Platform/Recognition/Steps/SettleShortcutKeys.h"
#include "StepFixture.h"

using StepFixture::Style;

namespace {

// Fields not named in a style keep the defaults of Style.
const Style menu{.pixelSize = 12};
const Style large{.pixelSize = 16};
// For the row where 亻 stands apart from the rest of 你 and could pass for a sign of its own.
const Style kai{.pixelSize = 16, .chinese = QStringLiteral("AR PL UKai CN")};
// Drawn from AR PL UMing's bitmaps, Latin letters too (as ImageMagick draws a line holding Chinese).
const Style uming{.pixelSize = 16,
                  .latin = QStringLiteral("AR PL UMing CN"),
                  .chinese = QStringLiteral("AR PL UMing CN"),
                  .smooth = false};

// Latin in the Ming face too, as a GTK window set in it draws its dates.
const Style ming{
    .pixelSize = 12, .latin = QStringLiteral("AR PL UMing CN"), .chinese = QStringLiteral("AR PL UMing CN")};

}  // namespace

// A key replaces one wrong reading (8 for ⌘), two readings of one sign (Tr for ⌥) or none at all
// (_ where ⌘ stands). The unchanged rows hold shapes that stand alone much as a key does.
STEP_TABLE(KeyStepsTest, ReadSeparateKeysFromTheirInk) {
    return StepFixture::Table(
        CorrectionSteps::readSeparateKeys,
        {
            {"⌘ read as a digit", "新建窗口 ⌘N", "新建窗口8N", "新建窗口⌘N", menu},
            {"⌘ read as a character", "新建窗口 ⌘N", "新建窗口器N", "新建窗口⌘N", menu},
            {"⇧⌘ read as letters", "全选 ⇧⌘A", "全选TBA", "全选⇧⌘A", large},
            {"⌘ dropped", "复制 ⌘C", "复制_C", "复制⌘C", large},
            {"⌥ split in two", "Options ⌥⌘O", "Options[Tr]⌘O", "Options⌥⌘O", large},
            {"a key read right", "复制 ⌘C", "复制⌘C", "复制⌘C", large},
            {"亻 of 你 standing apart (Kai)", "你好，世界！", "你好，世界！", "你好，世界！", kai},
            {"letters", "Hello World", "HelloWorld", "HelloWorld", large},
            {"a lone capital A", "全选 A", "全选A", "全选A", large},
            {"digits before 月 (Ming)", "活动时间为10月", "活动时间为10月", "活动时间为10月", ming},
            {"no key between the letters of a word (Kai)", "noise", "noise", "noise",
             Style{.pixelSize = 11,
                   .latin = QStringLiteral("AR PL UKai CN"),
                   .chinese = QStringLiteral("AR PL UKai CN")}},
            {"the -0 of a date (Ming)", "发布日期 2023-09-27", "发布日期2023-09-27", "发布日期2023-09-27", ming},
        });
}

// One character is exchanged for one key: 8 becomes ⌘, 介 becomes ⇧. Full-height characters, dots
// and pairs of letters have to stay as read.
STEP_TABLE(KeyStepsTest, ReadTouchingKeysWhereABoxHoldsOne) {
    return StepFixture::Table(
        CorrectionSteps::readTouchingKeys,
        {
            {"⌘ read as a digit", "新建窗口 ⌘N", "新建窗口8N", "新建窗口⌘N", menu},
            {"⇧ read as a character", "另存为 ⇧⌘S", "另存为介⌘S", "另存为⇧⌘S", menu},
            {"a key read right", "复制 ⌘C", "复制⌘C", "复制⌘C", large},
            {"a character of the line's height", "你好吗", "你好吗", "你好吗", menu},
            {"dots", "正在上传…", "正在上传…", "正在上传…", large},
            {"letters", "Hello World", "HelloWorld", "HelloWorld", large},
            {"two letters inside a word", "report.pdf", "report.pdf", "report.pdf", Style{.pixelSize = 13}},
            {"digits before 月 (Ming)", "时间为10月28日", "时间为10月28日", "时间为10月28日", ming},
            {"the -0 of a date (Ming)", "共 2024-07-15", "共2024-07-15", "共2024-07-15", ming},
        });
}

// The neighbours decide: c after ⌘ becomes C, but the k of ⌘key stays small, as more letters
// follow it, and so does the c of Tabc, as no key sign stands before it.
STEP_TABLE(KeyStepsTest, ReadShortcutLettersAsTheirKeyCapsShowThem) {
    return StepFixture::Table(CorrectionSteps::readShortcutLetters,
                              {
                                  {"a small letter", "复制 ⌘C", "复制⌘c", "复制⌘C", large},
                                  {"a bitmap A read as 上", "全选 ⇧⌘A", "全选⇧⌘上", "全选⇧⌘A", uming},
                                  {"a bitmap S read as 3", "另存为 ⇧⌘S", "另存为⇧⌘3", "另存为⇧⌘S", uming},
                                  {"a letter read right", "粘贴 ⌘V", "粘贴⌘V", "粘贴⌘V", large},
                                  {"a word after a key", "⌘ key", "⌘key", "⌘key", large},
                                  {"a letter after no key", "Tab c", "Tabc", "Tabc", large},
                              });
}

// Readings write the shortcut's plus as ＋ ("+" stretches a reading over the next character there).
STEP_TABLE(KeyStepsTest, SettleShortcutKeysWrittenOut) {
    // One bit a pixel, for the rows whose pluses or letters come out as 十, 人, H or a stray bar.
    const Style aliased{.pixelSize = 14, .smooth = false};
    // A plus counts only after a modifier, so x十y stays and Shelf＋Ctrl keeps even its full-width
    // ＋. In Shi人+＋S the 人 covers both f and t, so one reading has to give two letters back.
    return StepFixture::Table(
        CorrectionSteps::settleShortcutKeys,
        {
            {"l read as I", "关闭窗口 Ctrl+W", "关闭窗口CtrI＋W", "关闭窗口Ctrl+W", menu},
            {"in small letters", "Ctrl+Shift+W", "ctrl＋shift＋w", "Ctrl+Shift+W", menu},
            {"the plus read as 十", "Ctrl+Shift+W", "Ctrl＋Shift十W", "Ctrl+Shift+W", aliased},
            {"the key read as Chinese", "Ctrl+Shift+W", "Ctrl＋Shift十帘", "Ctrl+Shift+W", aliased},
            {"the end of Shift read as 人", "另存为 Ctrl+Shift+S", "另存为Ctrl＋Shi人+＋S", "另存为Ctrl+Shift+S",
             aliased},
            {"a letter of Shift read as 人", "Ctrl+Shift+W", "Ctrl＋Shi人t十W", "Ctrl+Shift+W", aliased},
            {"rl of Ctrl read as H", "另存为 Ctrl+Shift+S", "另存为ct[H]+＋Shift＋S", "另存为Ctrl+Shift+S", aliased},
            {"the t of Shift left out", "Ctrl+Shift+S", "Ctrl＋Shif_＋S", "Ctrl+Shift+S", aliased},
            {"a bar read after Ctrl", "Ctrl+S", "Ctrl(I)＋S", "Ctrl+S", aliased},
            {"the plus read twice", "Ctrl+Shift+W", "Ctrl＋Shift{＋＋}W", "Ctrl+Shift+W", aliased},
            {"read right", "Alt+F4", "Alt＋F4", "Alt+F4", menu},
            {"a plus after no modifier", "x+y", "x十y", "x十y", menu},
            {"a word like a modifier", "Shelf+Ctrl", "Shelf＋Ctrl", "Shelf＋Ctrl", menu},
        });
}

/*
 * Runs twelve correction steps for punctuation and signs, one table per step, over short lines
 * drawn in known fonts. A row holds its name, the text as drawn, the reading handed to the step,
 * the text expected back and the style to draw in. In the reading, an underscore holds the place
 * of something drawn but not read, round brackets hold a reading with no ink of its own, and
 * square or curly brackets group readings that share ink. Rows whose reading already matches the
 * expected text pin what a step must leave alone, so they matter as much as the corrected ones.
 */
#include "Platform/Recognition/Steps/DropEndMarksWithoutInk.h"
#include "Platform/Recognition/Steps/DropMarksOnBlank.h"
#include "Platform/Recognition/Steps/DropQuotesBeforeColons.h"
#include "Platform/Recognition/Steps/DropStopsWithoutDot.h"
#include "Platform/Recognition/Steps/ReadChineseFullStops.h"
#include "Platform/Recognition/Steps/ReadDroppedEndMarks.h"
#include "Platform/Recognition/Steps/ReadDroppedMarks.h"
#include "Platform/Recognition/Steps/ReadEllipses.h"
#include "Platform/Recognition/Steps/ReadExclamationMarks.h"
#include "Platform/Recognition/Steps/ReadPercentSigns.h"
#include "Platform/Recognition/Steps/ReadUnderscores.h"
#include "Platform/Recognition/Steps/SettlePunctuation.h"
#include "StepFixture.h"

using StepFixture::Style;

namespace {

// Fields left out of these initialisers keep the defaults of Style, so text and small differ in
// size alone. The named fields must stay in the order Style declares them, or the file does not
// compile.
const Style menu{.pixelSize = 13, .latin = QStringLiteral("Liberation Sans")};
const Style text{.pixelSize = 16};
const Style kai{.pixelSize = 18, .chinese = QStringLiteral("AR PL UKai TW")};
const Style ming{.pixelSize = 16, .chinese = QStringLiteral("AR PL UMing CN")};
// Latin and Chinese share one face here, so the dot of a name such as 会议记录.txt is drawn from the
// Chinese font too.
const Style smallMing{
    .pixelSize = 11, .latin = QStringLiteral("AR PL UMing CN"), .chinese = QStringLiteral("AR PL UMing CN")};
const Style small{.pixelSize = 13};
const Style aliased{.pixelSize = 14, .smooth = false};
// The terminal rows use this face, where a wide gap such as the one in 4.6G    附件 can be misread
// as a mark.
const Style mono{.pixelSize = 15, .latin = QStringLiteral("DejaVu Sans Mono")};
const Style serif{.pixelSize = 13, .latin = QStringLiteral("Liberation Serif")};

}  // namespace

// The same sign must come back from no reading, from three dots and from a comma. Two dots and
// four dots stay as they are, so a run of dots is not enough by itself, and the four strokes under
// 請確認顯示 must not be taken for a sign.
STEP_TABLE(MarkStepsTest, ReadEllipsesFromThreeDots) {
    return StepFixture::Table(CorrectionSteps::readEllipses,
                              {
                                  {"dropped", "Open Recent…", "OpenRecent_", "OpenRecent…", menu},
                                  {"read as dots", "正在上传…", "正在上传[...]", "正在上传…", text},
                                  {"read as a comma", "正在上传…", "正在上传，", "正在上传…", text},
                                  {"read right", "正在上传…", "正在上传…", "正在上传…", text},
                                  {"the dots of 灬 in a Kai face", "請確認顯示", "請確認顯示", "請確認顯示", kai},
                                  {"two dots", "a..b", "a..b", "a..b", text},
                                  {"four dots", "a....b", "a....b", "a....b", text},
                              });
}

// A stop goes when its dot belongs to a neighbour: OpenRecen[t.] loses the stop that came from the
// t, and {….} keeps the ellipsis alone. Commas are covered as well, since the edge of a C can give
// one. The dots in 2.5 and the comma in 5,312 have ink of their own and stay.
STEP_TABLE(MarkStepsTest, DropStopsWithoutDotOfTheirOwn) {
    return StepFixture::Table(
        CorrectionSteps::dropStopsWithoutDot,
        {
            {"a . read from the t", "Open Recent", "OpenRecen[t.]", "OpenRecent", menu},
            {"a . read past the ellipsis's dots", "Open Recent…", "OpenRecent{….}", "OpenRecent…", menu},
            {"a full stop", "Sure, see you at seven.", "Sure,seeyouatseven.", "Sure,seeyouatseven.", text},
            {"a version's dots", "Version 2.5", "Version2.5", "Version2.5", text},
            {"a , read on the edge of the C after an ellipsis", "另存为… Ctrl", "另存为…(,)Ctrl", "另存为…Ctrl", menu},
            {"commas of their own", "Sure, see, you", "Sure,see,you", "Sure,see,you", text},
            {"a terminal's comma in a number", "of 5,312 lines", "of5,312lines", "of5,312lines", mono},
        });
}

// The width of the mark counts, not just the missing ink. Done(.) keeps its stop although none is
// drawn, while CtrlW(，) loses its full-width comma. A full-width comma that is really drawn after
// W stays.
STEP_TABLE(MarkStepsTest, DropEndMarksReadOnNoInk) {
    return StepFixture::Table(
        CorrectionSteps::dropEndMarksWithoutInk,
        {
            {"a comma on the blank margin", "我们出发", "我们出发(，)", "我们出发", text},
            {"a comma of its own", "你好，", "你好，", "你好，", text},
            {"a question mark of its own", "吃饭吗？", "吃饭吗？", "吃饭吗？", text},
            {"a stop after Latin", "Done", "Done(.)", "Done.", text},
            {"a full-width comma past a key's letter", "关闭 Ctrl W", "关闭CtrlW(，)", "关闭CtrlW", text},
            {"a full-width comma of its own after Latin", "按 W，", "按W，", "按W，", text},
        });
}

// A mark on a column gap goes, so 5.8G，备份 becomes 5.8G备份. In 备份(，)_文档 the comma was read just
// beside its ink, and it must survive because a comma is drawn there.
STEP_TABLE(MarkStepsTest, DropMarksOnBlank) {
    return StepFixture::Table(
        CorrectionSteps::dropMarksOnBlank,
        {
            // A tab's blank between two columns, drawn as an ideographic space.
            {"a comma read on a terminal's blank", "5.8G 　 备份", "5.8G，备份", "5.8G备份", mono},
            {"a comma read beside its own ink", "备份，文档", "备份(，)_文档", "备份，文档", mono},
            {"a comma of its own", "备份，文档", "备份，文档", "备份，文档", mono},
            {"a stop between letters", "a.b", "a.b", "a.b", mono},
        });
}

// The character before the dot picks the form: seven_ gains a Latin stop and 无法保存_ gains 。 even
// though a plain dot was drawn. A colon's lower dot must not count, so Note_ stays Note. In 2{0，}_
// the comma shares the digit's box, and it gives way to the stop found in the gap.
STEP_TABLE(MarkStepsTest, ReadDroppedEndMarksFromTheLastDot) {
    return StepFixture::Table(
        CorrectionSteps::readDroppedEndMarks,
        {
            {"a dropped full stop after Latin", "see you at seven.", "seeyouatseven_", "seeyouatseven.", text},
            {"a dropped full stop after Chinese", "无法保存.", "无法保存_", "无法保存。", text},
            {"read already", "see you at seven.", "seeyouatseven.", "seeyouatseven.", text},
            {"no dot", "see you at seven", "seeyouatseven", "seeyouatseven", text},
            {"a colon's lower dot", "Note:", "Note_", "Note", text},
            {"a stop read as a comma off its dot, in the digit's box", "at 13:20.", "at13:2{0，}_", "at13:20.", text},
        });
}

// Expected texts here can carry the drawn spaces, so a row that gains no mark may still differ
// from its reading: quickfixinit must come out as quick fix in it. The marks differ by shape, from
// dots and commas to colons and closing quotes.
STEP_TABLE(MarkStepsTest, ReadDroppedMarksInsideLatinText) {
    // In 4+7 a digit's box covers the dot, so there is no free gap to look in, yet 4.7 must come
    // back. Dots that belong to an i or to the strokes of a Chinese character must not turn into
    // marks.
    return StepFixture::Table(
        CorrectionSteps::readDroppedMarks,
        {
            {"a comma left out", "Tests passed: 1204, failed: 3", "Testspassed:1204_failed:3",
             "Tests passed: 1204, failed: 3", serif},
            {"a colon left out", "Error: file not found", "Error_filenotfound", "Error: file not found", serif},
            {"a thousands separator left out", "of 5,312 lines", "of5_312lines", "of 5,312 lines", text},
            {"an address's dot left out", "zhang.wei@example.com", "zhang_wei@example.com", "zhang.wei@example.com",
             text},
            {"a file name's dot after Chinese", "会议记录.txt", "会议记录_txt", "会议记录.txt", text},
            {"a number's dot held by a digit's box", "评分 4.7 分", "评分4+7分", "评分4.7分", small},
            {"read already", "Tests passed: 1204, failed: 3", "Testspassed:1204,failed:3",
             "Tests passed: 1204, failed: 3", serif},
            {"an i's dot is its own", "quick fix in it", "quickfixinit", "quick fix in it", text},
            {"the dots of a Chinese character stay strokes", "已将 12 张照片移动", "已将12张照片移动",
             "已将 12 张照片移动", text},
            {"a closing quote left out after Chinese", "打开“常用”标签", "打开“常用_标签", "打开“常用”标签", text},
            {"a closing quote left out in Ming", "打开“常用”标签", "打开“常用_标签", "打开“常用”标签", ming},
            {"the dots of a character inside an opened quote", "打开“小心火烛", "打开“小心火烛", "打开“小心火烛", text},
        });
}

// In {':} both readings come from the colon, so the quote goes and the colon stays; it's:yes keeps
// its quote because that one is drawn. The step also covers a quote taken from the left edge of 附
// after a wide gap, where no colon is involved.
STEP_TABLE(MarkStepsTest, DropQuotesReadFromAColonsUpperDot) {
    return StepFixture::Table(
        CorrectionSteps::dropQuotesBeforeColons,
        {
            {"a quote on the colon", "Error: the disk", "Error{':}thedisk", "Error:thedisk", text},
            {"a quote of its own", "it's: yes", "it's:yes", "it's:yes", text},
            {"a quote read from a character's left edge after a terminal's gap", "4.6G    附件", "4.6G{”附}件",
             "4.6G附件", mono},
            {"a quote of its own before Chinese", "说 ”附件", "说”附件", "说”附件", mono},
        });
}

// Corrections run both ways between ： and ；, so the drawn shape has to decide and not a preferred
// character. Neighbours alone cannot settle it either: the comma of 会议记录，txt becomes a dot, while
// the one in 共享，Please stays, and 1,024 keeps its separator.
STEP_TABLE(MarkStepsTest, SettlePunctuationLookAlikes) {
    return StepFixture::Table(
        CorrectionSteps::settlePunctuation,
        {
            {"： read as ；", "第1行：截屏工具", "第1行；截屏工具", "第1行：截屏工具", text},
            {"； read as ：", "第1行；截屏工具", "第1行：截屏工具", "第1行；截屏工具", text},
            {": read as ;", "Error: disk full", "Error;diskfull", "Error:diskfull", text},
            {"。 read as ，", "设置：通用，高级。", "设置：通用，高级，", "设置：通用，高级。", text},
            {"： centred in its square (Ming) read as ，", "第1行：截屏", "第1行，截屏", "第1行：截屏", ming},
            {"a comma read right", "你好，世界", "你好，世界", "你好，世界", text},
            {"a full stop read right", "你好。世界", "你好。世界", "你好。世界", text},
            {"a semicolon read right", "a; b", "a;b", "a;b", text},
            {"a file name's dot read as ,", "photos0612.zip", "photos0612,zip", "photos0612.zip", aliased},
            {"a thousands separator", "Total 1,024", "Total1,024", "Total1,024", text},
            {"a file name's dot after Chinese read as ，", "会议记录.txt", "会议记录，txt", "会议记录.txt", smallMing},
            {"a comma before Latin in Chinese", "共享，Please", "共享，Please", "共享，Please", text},
        });
}

// The ring may have been read as a dot, an equals sign, two marks or nothing, and one 。 replaces
// whatever stood there: 高级[-.] becomes 高级。. A ring is not proof by itself, since the degree sign
// in 30° stays. After a closing quote the plain dot in say“hi”. stays, while the ring after 隐私与安全”
// is restored.
STEP_TABLE(MarkStepsTest, ReadChineseFullStopsFromTheirRing) {
    return StepFixture::Table(
        CorrectionSteps::readChineseFullStops,
        {
            {"read as .", "设置：通用，高级。", "设置：通用，高级.", "设置：通用，高级。", text},
            {"read as -.", "设置：通用，高级。", "设置：通用，高级[-.]", "设置：通用，高级。", text},
            {"dropped", "设置：通用，高级。", "设置：通用，高级_", "设置：通用，高级。", text},
            {"in the middle of its square (Kai) read as =", "混排。", "混排=", "混排。", kai},
            {"a dot after Latin", "Done.", "Done.", "Done.", text},
            {"a degree sign", "温度 30°", "温度30°", "温度30°", text},
            {"read right", "高级。", "高级。", "高级。", text},
            {"after a closing quote", "选择“隐私与安全”。", "选择“隐私与安全”.", "选择“隐私与安全”。", text},
            {"a dot after a quoted word", "say “hi”.", "say“hi”.", "say“hi”.", text},
        });
}

// Readings and expected texts look alike here, but an underscore in the reading is a gap and adds
// nothing to the text, so the step has to supply the one in the result. Hyphens at mid height and
// the tails of letters such as g and y must not be taken for it.
STEP_TABLE(MarkStepsTest, ReadUnderscoresTakenForSpaces) {
    return StepFixture::Table(
        CorrectionSteps::readUnderscores,
        {
            {"a file name's underscore", "photos_0612.zip", "photos_0612.zip", "photos_0612.zip", small},
            {"aliased", "照片在 photos_0612.zip 里", "照片在photos_0612.zip里", "照片在photos_0612.zip里", aliased},
            {"a hyphen at mid height", "photos-0612", "photos-0612", "photos-0612", small},
            {"descenders beside a space", "gypsy jog", "gypsyjog", "gypsyjog", text},
            {"a full stop", "report.pdf", "report.pdf", "report.pdf", small},
        });
}

// The restored mark follows the text before it: 谢谢1 gives the full-width ！ and Donel gives the
// Latin one. A real 1 or l stays, even at the end of a word or before a full stop as in Step1.,
// and so does an i, whose dot sits above its stroke.
STEP_TABLE(MarkStepsTest, ReadExclamationMarksReadAsBars) {
    return StepFixture::Table(CorrectionSteps::readExclamationMarks,
                              {
                                  {"！ after Chinese read as 1", "收到，谢谢！", "收到，谢谢1", "收到，谢谢！", text},
                                  {"！ read as l (aliased)", "收到，谢谢！", "收到，谢谢l", "收到，谢谢！", aliased},
                                  {"! read as l", "Done!", "Donel", "Done!", text},
                                  {"a 1 and an l read right", "Build 1 full", "Build1full", "Build1full", text},
                                  {"a 1 before a full stop", "Step 1.", "Step1.", "Step1.", text},
                                  {"an i", "Wiki", "Wiki", "Wiki", text},
                              });
}

STEP_TABLE(MarkStepsTest, ReadPercentSignsReadAsDigits) {
    // Drawn sharp and hinted fully: strokes as thin and even as a window's Xft draws them hinted fully.
    const Style hintedSerif{.pixelSize = 16,
                            .latin = QStringLiteral("Liberation Serif"),
                            .smooth = false,
                            .hinting = QFont::PreferFullHinting};
    // One sign may replace several readings: 125[96] becomes 125%, and in 16[396] all three digits
    // go. Digits alone prove nothing, so 1296, 2040 and a lone 9 stay, as does the S of 3S
    // although 87s becomes 87%. In the bracketed rows the sign must not swallow digits before it:
    // 59{96} keeps its 59. A bracket left unread stays missing, because this step restores the
    // percent sign alone.
    return StepFixture::Table(
        CorrectionSteps::readPercentSigns,
        {
            {"% read as 96", "缩放比例：125%", "缩放比例：125[96]", "缩放比例：125%", small},
            {"% read as 9", "Zoom 125%", "Zoom1259", "Zoom125%", small},
            {"% read as 96 (aliased)", "缩放比例：125%", "缩放比例：125[96]", "缩放比例：125%", aliased},
            {"a number ending in 96", "Page 1296", "Page1296", "Page1296", small},
            {"a number ending in 0", "Build 2040", "Build2040", "Build2040", small},
            {"one digit alone", "Page 9", "Page9", "Page9", small},
            {"a sign read after the digits", "Zoom 100%", "Zoom100%", "Zoom100%", small},
            {"a terminal's % read as s", "Coverage: 87% of", "Coverage:87sof", "Coverage:87%of", mono},
            {"an S after a number", "Model 3S max", "Model3Smax", "Model3Smax", mono},
            {"% in brackets read as 96, both from the whole sign", "Used [84%] now", "Used_84{96}]now", "Used84%]now",
             hintedSerif},
            {"% in brackets read as 9 from the whole sign", "Left [27%] in", "Left_27{9}]in", "Left27%]in",
             hintedSerif},
            {"a number in brackets ending in 90", "Page [4890] in", "Page_4890]in", "Page4890]in", hintedSerif},
            {"% in round brackets read as 96 after a 9, the glyph placed around them drifting onto it", "Disk (59%) ok",
             "Disk_59{96})ok", "Disk59%)ok", hintedSerif},
            {"% in round brackets read as 9 and 6 side by side, the bracket after it not read", "Disk (59%) ok",
             "Disk_59[96]_ok", "Disk59%ok", hintedSerif},
            {"% in round brackets read as 396, its left ring read twice", "Saved (16%) then", "Saved_16[396]_then",
             "Saved16%then", menu},
        });
}

#include "Platform/Recognition/Steps/DropEndMarksWithoutInk.h"
#include "Platform/Recognition/Steps/DropQuotesBeforeColons.h"
#include "Platform/Recognition/Steps/DropStopsWithoutDot.h"
#include "Platform/Recognition/Steps/ReadChineseFullStops.h"
#include "Platform/Recognition/Steps/ReadDroppedEndMarks.h"
#include "Platform/Recognition/Steps/ReadEllipses.h"
#include "Platform/Recognition/Steps/SettlePunctuation.h"
#include "StepFixture.h"

using StepFixture::expectRows;
using StepFixture::Style;

namespace {

const Style menu{.pixelSize = 13, .latin = QStringLiteral("Liberation Sans")};
const Style text{.pixelSize = 16};
const Style kai{.pixelSize = 18, .chinese = QStringLiteral("AR PL UKai TW")};
const Style ming{.pixelSize = 16, .chinese = QStringLiteral("AR PL UMing CN")};

}  // namespace

TEST(MarkStepsTest, ReadEllipsesFromThreeDots) {
    expectRows(CorrectionSteps::readEllipses,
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

TEST(MarkStepsTest, DropStopsWithoutDotOfTheirOwn) {
    expectRows(CorrectionSteps::dropStopsWithoutDot,
               {
                   {"a . read from the t", "Open Recent", "OpenRecen[t.]", "OpenRecent", menu},
                   {"a . read past the ellipsis's dots", "Open Recent…", "OpenRecent{….}", "OpenRecent…", menu},
                   {"a full stop", "Sure, see you at seven.", "Sure,seeyouatseven.", "Sure,seeyouatseven.", text},
                   {"a version's dots", "Version 2.5", "Version2.5", "Version2.5", text},
               });
}

TEST(MarkStepsTest, DropEndMarksReadOnNoInk) {
    expectRows(CorrectionSteps::dropEndMarksWithoutInk,
               {
                   {"a comma on the blank margin", "我们出发", "我们出发(，)", "我们出发", text},
                   {"a comma of its own", "你好，", "你好，", "你好，", text},
                   {"a question mark of its own", "吃饭吗？", "吃饭吗？", "吃饭吗？", text},
                   {"a stop after Latin", "Done", "Done(.)", "Done.", text},
               });
}

TEST(MarkStepsTest, ReadDroppedEndMarksFromTheLastDot) {
    expectRows(CorrectionSteps::readDroppedEndMarks,
               {
                   {"a dropped full stop after Latin", "see you at seven.", "seeyouatseven_", "seeyouatseven.", text},
                   {"a dropped full stop after Chinese", "无法保存.", "无法保存_", "无法保存。", text},
                   {"read already", "see you at seven.", "seeyouatseven.", "seeyouatseven.", text},
                   {"no dot", "see you at seven", "seeyouatseven", "seeyouatseven", text},
                   {"a colon's lower dot", "Note:", "Note_", "Note", text},
               });
}

TEST(MarkStepsTest, DropQuotesReadFromAColonsUpperDot) {
    expectRows(CorrectionSteps::dropQuotesBeforeColons,
               {
                   {"a quote on the colon", "Error: the disk", "Error{':}thedisk", "Error:thedisk", text},
                   {"a quote of its own", "it's: yes", "it's:yes", "it's:yes", text},
               });
}

TEST(MarkStepsTest, SettlePunctuationLookAlikes) {
    expectRows(CorrectionSteps::settlePunctuation,
               {
                   {"： read as ；", "第1行：截屏工具", "第1行；截屏工具", "第1行：截屏工具", text},
                   {"； read as ：", "第1行；截屏工具", "第1行：截屏工具", "第1行；截屏工具", text},
                   {": read as ;", "Error: disk full", "Error;diskfull", "Error:diskfull", text},
                   {"。 read as ，", "设置：通用，高级。", "设置：通用，高级，", "设置：通用，高级。", text},
                   {"： centred in its square (Ming) read as ，", "第1行：截屏", "第1行，截屏", "第1行：截屏", ming},
                   {"a comma read right", "你好，世界", "你好，世界", "你好，世界", text},
                   {"a full stop read right", "你好。世界", "你好。世界", "你好。世界", text},
                   {"a semicolon read right", "a; b", "a;b", "a;b", text},
               });
}

TEST(MarkStepsTest, ReadChineseFullStopsFromTheirRing) {
    expectRows(CorrectionSteps::readChineseFullStops,
               {
                   {"read as .", "设置：通用，高级。", "设置：通用，高级.", "设置：通用，高级。", text},
                   {"read as -.", "设置：通用，高级。", "设置：通用，高级[-.]", "设置：通用，高级。", text},
                   {"dropped", "设置：通用，高级。", "设置：通用，高级_", "设置：通用，高级。", text},
                   {"in the middle of its square (Kai) read as =", "混排。", "混排=", "混排。", kai},
                   {"a dot after Latin", "Done.", "Done.", "Done.", text},
                   {"a degree sign", "温度 30°", "温度30°", "温度30°", text},
                   {"read right", "高级。", "高级。", "高级。", text},
               });
}

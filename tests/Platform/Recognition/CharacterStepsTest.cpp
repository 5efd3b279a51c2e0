/*
 * Draws short lines in given fonts, pairs each with a reading that may hold mistakes, runs a
 * correction step on it and compares the text that comes out with the expected one. Most steps are
 * tested alone through a table of rows; two tests build the line, its symbols and its piece
 * themselves, one to supply second readings and one to run several steps in turn. Tables also hold
 * readings that are right already, or that the step cannot mend, and these must come out
 * unchanged.
 */
#include "Platform/Recognition/Steps/DropGhostCharacters.h"
#include "Platform/Recognition/Steps/ReadAtSigns.h"
#include "Platform/Recognition/Steps/ReadDollarSigns.h"
#include "Platform/Recognition/Steps/ReadMissingCharacters.h"
#include "Platform/Recognition/Steps/ReadSquareMarks.h"
#include "Platform/Recognition/Steps/ReadDroppedEndMarks.h"
#include "Platform/Recognition/Steps/ReadSharpRuns.h"
#include "Platform/Recognition/Steps/SearchDoubtfulCharacters.h"
#include "Platform/Recognition/Steps/SettleByWords.h"
#include "Platform/Recognition/Steps/SettleDoubtfulCharacters.h"
#include "Platform/Recognition/Steps/SettlePunctuation.h"
#include "StepFixture.h"

using StepFixture::Style;

namespace {

// The styles that name no font leave the families to the defaults of Style, so they differ in size
// alone.
const Style small{.pixelSize = 11};
const Style menu{.pixelSize = 12};
const Style text{.pixelSize = 16};
const Style kai{.pixelSize = 16, .chinese = QStringLiteral("AR PL UKai CN")};
const Style kaiText{.pixelSize = 13, .chinese = QStringLiteral("AR PL UKai CN")};
const Style microHei{.pixelSize = 11, .chinese = QStringLiteral("WenQuanYi Micro Hei")};
const Style kaiMenu{.pixelSize = 12, .chinese = QStringLiteral("AR PL UKai CN")};
const Style zenHei{.pixelSize = 12, .chinese = QStringLiteral("WenQuanYi Zen Hei")};
// Drawn sharp by the fonts' own hinting, as FreeType's monochrome rendering draws them.
const Style sharpZenHei{.pixelSize = 11,
                        .chinese = QStringLiteral("WenQuanYi Zen Hei"),
                        .smooth = false,
                        .hinting = QFont::PreferFullHinting};
const Style terminal{
    .pixelSize = 14, .latin = QStringLiteral("DejaVu Sans Mono"), .chinese = QStringLiteral("Noto Sans Mono CJK SC")};
const Style zenHeiTerminal{
    .pixelSize = 12, .latin = QStringLiteral("DejaVu Sans Mono"), .chinese = QStringLiteral("WenQuanYi Zen Hei Mono")};
const Style sharpKai{
    .pixelSize = 14, .chinese = QStringLiteral("AR PL UKai CN"), .smooth = false, .hinting = QFont::PreferFullHinting};
// The confidence given to the misread characters of a row; rows that leave it out take the
// fixture's default.
constexpr float unsure = 60;

}  // namespace

// A row holds its name, the text drawn, the text as read, the text expected after the step, the
// style and, where it matters, a confidence. Brackets in the read text group several readings that
// lie on one drawn character: [:2] is three marks read on the single 剪.
STEP_TABLE(CharacterStepsTest, ReadSquareMarksAsChineseCharacters) {
    return StepFixture::Table(CorrectionSteps::readSquareMarks,
                              {
                                  {"剪 alone read as Latin marks", "剪", "[:2]", "剪", small},
                                  {"剪 alone read as a letter", "剪", "B", "剪", text},
                                  {"8 read right", "8", "8", "8", menu},
                                  {"% read right", "%", "%", "%", text},
                                  {"a word", "Hello", "Hello", "Hello", text},
                              });
}

// Written out rather than put in a table because the step asks the piece for new readings, which
// the test has to supply. Each row runs twice, first as it is and then marked as Traditional.
TEST(CharacterStepsTest, SettleDoubtfulCharactersByReadingAgain) {
    // The second readings, of the line enlarged, read it right.
    const struct {
        StepFixture::Row row;
    } cases[] = {
        {{"将 read as 兰, unsure", "确定将选中的图片", "确定兰选中的图片", "确定将选中的图片", menu, unsure}},
        {{"偏 read as 编 (Kai)", "偏好设置", "编好设置", "偏好设置", kai, unsure}},
        {{"read right", "偏好设置", "偏好设置", "偏好设置", kai}},
    };
    for (const auto& c : cases) {
        const StepFixture::Drawn line = StepFixture::draw(c.row.drawn, c.row.style);
        std::vector<LineSymbol> symbols = StepFixture::reading(line, c.row.read, c.row.misreadConfidence);
        LinePiece piece = StepFixture::pieceOf(line, symbols);
        // Stands in for the recognizer: whatever symbols it is asked about, it returns the true
        // symbols of the line once for each scale. The lambda refers to the line, which must
        // outlive the piece.
        piece.readAround = [&](const std::vector<LineSymbol>&, const std::vector<bool>&,
                               std::span<const double> scales) { return std::vector(scales.size(), line.symbols); };
        CorrectionSteps::settleDoubtfulCharacters(symbols, piece);
        EXPECT_EQ(StepFixture::textOf(symbols).toStdString(), c.row.mended.toStdString()) << c.row;
        // On a Traditional line the Simplified model's second readings do not apply.
        std::vector<LineSymbol> traditional = StepFixture::reading(line, c.row.read, c.row.misreadConfidence);
        // The same piece is used again with only this flag changed. The symbols are a fresh
        // reading, since the first run may have mended the others, and the misreading must now
        // survive.
        piece.traditional = true;
        CorrectionSteps::settleDoubtfulCharacters(traditional, piece);
        EXPECT_EQ(StepFixture::textOf(traditional).toStdString(), c.row.read.toStdString()) << c.row;
    }
}

// The last two rows are right already, one read with confidence and one not: low confidence alone
// must not get 用 replaced.
STEP_TABLE(CharacterStepsTest, SearchDoubtfulCharactersAmongCommonOnes) {
    return StepFixture::Table(CorrectionSteps::searchDoubtfulCharacters,
                              {
                                  {"剪 alone read as 前", "剪", "前", "剪", small},
                                  {"剪 alone read as 苗 (Kai)", "剪", "苗", "剪", kaiText},
                                  {"剪 alone read as 前 (Micro Hei)", "剪", "前", "剪", microHei},
                                  {"a sure reading", "常规设置", "常规设置", "常规设置", text},
                                  {"用 read right, unsure", "用户", "用户", "用户", text, unsure},
                              });
}

STEP_TABLE(CharacterStepsTest, ReadSharpRunsCellByCell) {
    // The same font and size as sharpZenHei, but with smoothing left on. The last row repeats the
    // drawn and read texts of the first, so the way the glyphs are drawn is all that decides
    // whether the line is mended.
    const Style smooth{.pixelSize = 11, .chinese = QStringLiteral("WenQuanYi Zen Hei")};
    // In the read texts, an underscore stands for a character with no reading, a plus follows a
    // character whose box is too wide, and parentheses hold a character read once more beyond the
    // end of the line.
    return StepFixture::Table(
        CorrectionSteps::readSharpRuns,
        {
            {"删除 read as 册广, sure of it", "确定要删除", "于定表册广", "确定要删除", sharpZenHei},
            {"闭 read as 问, sure of it", "关闭窗口", "关问窗口", "关闭窗口", sharpZenHei},
            {"档 read as 玛, sure of it", "对文档的修改", "对文玛的修改", "对文档的修改", sharpZenHei},
            {"开 split into two marks", "打开文件", "打[|」]文件", "打开文件", sharpZenHei},
            {"窗 left out", "关闭窗口", "关闭_口", "关闭窗口", sharpZenHei},
            {"a box a character wide over two, the next one read twice", "打开文件", "打开文+件", "打开文件",
             sharpZenHei},
            {"the last character read again past it", "偏好设置", "偏好设置(置)", "偏好设置", sharpZenHei},
            {"the full-width marks of the run", "收到，谢谢！", "可，谢训上", "收到，谢谢！", sharpZenHei},
            {"a Kai run", "今晚八点一起看电影吧？", "今晓入点一起看电影吧了", "今晚八点一起看电影吧？", sharpKai},
            {"read right", "关闭窗口", "关闭窗口", "关闭窗口", sharpZenHei},
            {"Latin and digits beside the run", "确定要删除 3 个项目", "确定要删除3个项目", "确定要删除 3 个项目",
             sharpZenHei},
            {"a Latin word misread stays: no Chinese glyph matches it", "文件 Ctrl", "文件ctH", "文件ctH", sharpZenHei},
            {"smooth text: no glyph matches pixel for pixel", "确定要删除", "于定表册广", "于定表册广", smooth},
        });
}

// A mark whose glyph matched stays as it is in the steps after: a sharp comma at 11 px is a dot to the
// end-mark steps.
TEST(CharacterStepsTest, MatchedMarksStayInTheStepsAfter) {
    // In the first line 不 is misread and the comma is right; in the second the full stop itself is
    // read as a comma. Both must end up as drawn.
    for (const auto& [drawn, read] : {std::pair{QStringLiteral("如果不保存，"), QStringLiteral("如果沾保存，")},
                                      std::pair{QStringLiteral("将会丢失。"), QStringLiteral("将会丢失，")}}) {
        const StepFixture::Drawn line = StepFixture::draw(drawn, sharpZenHei);
        std::vector<LineSymbol> symbols = StepFixture::reading(line, read);
        const LinePiece piece = StepFixture::pieceOf(line, symbols);
        // The order matters: readSharpRuns matches the glyphs first, and the two steps for marks
        // then get its result. Run before it, they would meet marks that no glyph has confirmed
        // yet.
        for (const StepFixture::Step step : {CorrectionSteps::readSharpRuns, CorrectionSteps::readDroppedEndMarks,
                                             CorrectionSteps::settlePunctuation}) {
            step(symbols, piece);
        }
        EXPECT_EQ(StepFixture::textOf(symbols).toStdString(), drawn.toStdString());
    }
}

// The argument after the rows names 篓 as the character the model lacks. 签, which the model gives
// in its place, must stay where it was really drawn.
STEP_TABLE(CharacterStepsTest, ReadMissingCharactersTheModelLacks) {
    return StepFixture::Table(
        CorrectionSteps::readMissingCharacters,
        {
            {"篓 read as 签", "移到废纸篓", "移到废纸签", "移到废纸篓", text},
            {"篓 read as 签 at 12 px", "可在废纸篓中随时还原", "可在废纸签中随时还原", "可在废纸篓中随时还原", menu},
            {"签 read right", "签名", "签名", "签名", text},
            {"a line of other characters", "常规设置", "常规设置", "常规设置", text},
        },
        QStringLiteral("篓"));
}

// Two readings share the ink of 晚 in the first row, and only 了 may go. The row of 川 guards against
// taking narrow characters that stand side by side for ghosts.
STEP_TABLE(CharacterStepsTest, DropGhostCharactersReadOnANeighboursInk) {
    return StepFixture::Table(CorrectionSteps::dropGhostCharacters,
                              {
                                  {"了 read on the 日 of 晚 (Kai)", "晚上一起", "[了晚]上一起", "晚上一起", kai},
                                  {"read right (Kai)", "晚上一起", "晚上一起", "晚上一起", kai},
                                  {"narrow characters read right", "川川川", "川川川", "川川川", text},
                              });
}

// The empty argument is the place for characters the model lacks; the words known to the step
// follow it. 旱上 is not among them but 早上 is, so 旱 becomes 早. The list also holds 主上, 混入 and 牛人,
// each one character away from a pair in a line read right: 带上, 混排 and 件人. Those lines must stay,
// so a listed word within reach is not reason enough to change a character.
STEP_TABLE(CharacterStepsTest, SettleByWordsWhereAReadingMakesNone) {
    return StepFixture::Table(
        CorrectionSteps::settleByWords,
        {
            {"早 read as 旱: 旱上 is no word (Zen Hei)", "我们明天早上八点", "我们明天旱上八点", "我们明天早上八点",
             zenHei},
            {"复 read as 夏: 夏制 is no word (Kai)", "复制", "夏制", "复制", kaiMenu},
            {"带 before 上周, a word", "带上周的报告", "带上周的报告", "带上周的报告", kai},
            {"混排, not in the list", "混排", "混排", "混排", text},
            {"件 before 人: 牛 fits its right part, 牛人 a word", "收件人：王", "收件人：王", "收件人：王", small},
        },
        {},
        {QStringLiteral("我们"), QStringLiteral("明天"), QStringLiteral("早上"), QStringLiteral("复制"),
         QStringLiteral("上周"), QStringLiteral("主上"), QStringLiteral("报告"), QStringLiteral("混入"),
         QStringLiteral("牛人")});
}

// Three different characters are read for the dollar sign, depending on font and size. 急 appears
// on both sides: mended before a command, kept in 急件, where it was drawn in the same terminal
// style. The expected texts have spaces that the read ones lack.
STEP_TABLE(CharacterStepsTest, ReadDollarSigns) {
    return StepFixture::Table(
        CorrectionSteps::readDollarSigns,
        {
            {"a prompt's $ read as 急", "$ git commit", "急gitcommit", "$ git commit", terminal},
            {"a prompt's $ read as 凶", "$ git commit", "凶gitcommit", "$ git commit", zenHeiTerminal},
            {"a price's $ read as 多", "Total $12", "Total多12", "Total $12", text},
            {"急 read right", "急件", "急件", "急件", terminal},
            {"narrow characters read right", "川上卜下", "川上卜下", "川上卜下", text},
        });
}

// B and G are the letters mistaken for the at sign, so the third row holds both as real capitals
// next to an at sign that was read right. The M inside IBM.Mac covers a wide letter that is no at
// sign either.
STEP_TABLE(CharacterStepsTest, ReadAtSigns) {
    return StepFixture::Table(
        CorrectionSteps::readAtSigns,
        {
            {"read as B", "zhang.wei@example.com", "zhang.weiBexample.com", "zhang.wei@example.com", text},
            {"read as G in small type", "li@example.com", "liGexample.com", "li@example.com", small},
            {"letters read right", "Bob.Grant@mail.cn", "Bob.Grant@mail.cn", "Bob.Grant@mail.cn", text},
            {"a wide capital inside a word", "IBM.Mac", "IBM.Mac", "IBM.Mac", text},
        });
}

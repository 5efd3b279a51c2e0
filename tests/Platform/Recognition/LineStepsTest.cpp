#include "Platform/Recognition/LineCorrections.h"
#include "Platform/Recognition/LineReading.h"
#include "Platform/Recognition/Steps/DropSpacesBeforeClosingMarks.h"
#include "Platform/Recognition/Steps/KeepWordSpaces.h"
#include "Platform/Recognition/Steps/RemoveSpacesBetweenChinese.h"
#include "Platform/Recognition/Steps/SettlePunctuationWidth.h"
#include "StepFixture.h"
#include "support/TextFixtures.h"

#include <QtGlobal>

#include <algorithm>
#include <span>
#include <string_view>

using StepFixture::Style;

namespace {

const Style text{.pixelSize = 16};
const Style small{.pixelSize = 12};
const Style mono{.pixelSize = 15, .latin = QStringLiteral("DejaVu Sans Mono")};
const Style serif{.pixelSize = 13, .latin = QStringLiteral("Liberation Serif")};
// The Latin letters of Chinese fonts: in cells of their own, tiny in Kai.
const Style zenHei{.pixelSize = 12, .latin = QStringLiteral("WenQuanYi Zen Hei")};
const Style kai{.pixelSize = 11, .latin = QStringLiteral("AR PL UKai CN")};
const Style monoCjk{.pixelSize = 12, .latin = QStringLiteral("Noto Sans Mono CJK SC")};
// Small Ming type, its own Latin letters and digits too (Tk and GTK windows set in it).
const Style ming{
    .pixelSize = 12, .latin = QStringLiteral("AR PL UMing CN"), .chinese = QStringLiteral("AR PL UMing CN")};
const Style ming14{
    .pixelSize = 14, .latin = QStringLiteral("AR PL UMing CN"), .chinese = QStringLiteral("AR PL UMing CN")};
const Style zenHeiOnly{
    .pixelSize = 12, .latin = QStringLiteral("WenQuanYi Zen Hei"), .chinese = QStringLiteral("WenQuanYi Zen Hei")};

// A line of text as the engine read it, "|" cutting it into pieces, a space a word space the engine
// read; each character's box one cell further on (the steps here look at the characters' order, not
// at their ink).
LineReading lineOf(const QString& read) {
    LineReading line;
    line.pieces.emplace_back();
    bool space = false;
    int x = 0;
    for (const QChar c : read) {
        if (c == u'|') {
            line.pieces.emplace_back();
            x = 0;
            continue;
        }
        if (c == u' ') {
            space = true;
            continue;
        }
        line.pieces.back().symbols.push_back({QString(c), QRect(x, 0, 10, 16), space, 96});
        x += 16;
        space = false;
    }
    return line;
}

// The drawn line read right but without any space, as one piece.
LineReading drawnWithoutSpaces(const QString& drawn, const Style& style) {
    const StepFixture::Drawn line = StepFixture::draw(drawn, style);
    LineReading reading;
    reading.pieces.push_back({line.symbols, StepFixture::pieceOf(line, line.symbols)});
    for (LineSymbol& s : reading.pieces.front().symbols) s.spaceBefore = false;
    return reading;
}

}  // namespace

TEST(LineStepsTest, RemoveSpacesBetweenChineseOnly) {
    const std::pair<const char*, const char*> rows[] = {
        {"屏 幕 截 图", "屏幕截图"},
        {"截图 | 工具", "截图工具"},
        {"版本 2.5 发布", "版本 2.5 发布"},
        {"Hello world", "Hello world"},
        {"打开 Settings 窗口", "打开 Settings 窗口"},
        {"你好， 世界", "你好，世界"},
        {"Hello | world", "Hello world"},
        {"错误代码 503 ，请稍后重试 。", "错误代码 503，请稍后重试。"},
        {"选择 “隐私与安全” 后 （可选） 重启", "选择“隐私与安全”后（可选）重启"},
        {"He said “hello” to 张伟", "He said “hello” to 张伟"},
        {"打开 “ Settings ” 窗口", "打开“ Settings ”窗口"},
        {"起床， 08:30 出门", "起床，08:30 出门"},
    };
    for (const auto& [read, mended] : rows) {
        LineReading line = lineOf(QString::fromUtf8(read));
        CorrectionSteps::removeSpacesBetweenChinese(line);
        EXPECT_EQ(textOf(line).text.toStdString(), mended) << read;
    }
}

// Cells of a table's row read as one line keep the space between them: their characters stand two
// heights apart or more. A full-width space between two characters is no such gap.
TEST(LineStepsTest, RemoveSpacesBetweenChineseKeepsColumnsApart) {
    const std::pair<const char*, const char*> rows[] = {
        {"体积          创建时间", "体积 创建时间"},
        {"文件名          尺寸", "文件名 尺寸"},
        {"屏幕截图", "屏幕截图"},
        {"目　录", "目录"},
    };
    for (const Style& style : {text, small, kai}) {
        for (const auto& [drawn, mended] : rows) {
            // Read with the engine's spaces: between every two characters.
            const StepFixture::Drawn spread = StepFixture::draw(QString::fromUtf8(drawn), style);
            std::vector<LineSymbol> symbols;
            for (const LineSymbol& s : spread.symbols) {
                if (s.text.trimmed().isEmpty()) continue;
                symbols.push_back(s);
                symbols.back().spaceBefore = symbols.size() > 1;
            }
            LineReading line;
            line.pieces.push_back({symbols, StepFixture::pieceOf(spread, symbols)});
            CorrectionSteps::removeSpacesBetweenChinese(line);
            EXPECT_EQ(textOf(line).text.toStdString(), mended) << drawn << " " << style.pixelSize << " px";
        }
    }
}

TEST(LineStepsTest, SettlePunctuationWidthByTheScriptAround) {
    const std::pair<const char*, const char*> rows[] = {
        // Full width after Chinese, a gap the engine put before the mark gone with it.
        {"文件 :磁盘", "文件：磁盘"},
        {"你好,世界", "你好，世界"},
        {"真的吗 ?", "真的吗？"},
        {"文件 | :磁盘", "文件：磁盘"},
        // Half width between Latin letters or digits.
        {"Tests passed: 1204， failed: 3", "Tests passed: 1204, failed: 3"},
        {"共 1，024 条", "共 1,024 条"},
        {"Done！", "Done!"},
        // Left alone: Chinese follows, or the Latin line's end is in a Chinese line.
        {"打开 Settings，然后重启", "打开 Settings，然后重启"},
        {"版本 2.5，", "版本 2.5，"},
        {"评分 4.7 分，共", "评分 4.7 分，共"},
        {"Hello, world", "Hello, world"},
        // A percentage before a Chinese clause's mark.
        {"已满 91%.", "已满 91%。"},
        {"湿度 64%,空气", "湿度 64%，空气"},
        {"湿度 64%, 空气", "湿度 64%，空气"},
        {"Usage 64%.", "Usage 64%."},
        // Straight quotes around Chinese curled; a shell's left alone.
        {"\"文档\"文件夹", "“文档”文件夹"},
        {"“周报\"归档", "“周报”归档"},
        {"git commit -m \"修复\"", "git commit -m \"修复\""},
        // A bracket closed half-width around a number.
        {"音乐 〔58)", "音乐 (58)"},
        {"相册 【17) 与", "相册 (17) 与"},
        {"音乐（58）", "音乐（58）"},
    };
    for (const auto& [read, mended] : rows) {
        LineReading line = lineOf(QString::fromUtf8(read));
        CorrectionSteps::settlePunctuationWidth(line);
        EXPECT_EQ(textOf(line).text.toStdString(), mended) << read;
    }
}

// A half-width mark gets the space after it that its ink shows.
TEST(LineStepsTest, HalfWidthMarksKeepTheSpaceAfterThem) {
    LineReading line = drawnWithoutSpaces(QStringLiteral("1204, failed"), mono);
    line.pieces.front().symbols[4].text = QStringLiteral("，");
    CorrectionSteps::settlePunctuationWidth(line);
    EXPECT_EQ(textOf(line).text, QStringLiteral("1204, failed"));
}

// A bracket read full width before a number gets the space before it that its ink shows.
TEST(LineStepsTest, NarrowedBracketsKeepTheSpaceBeforeThem) {
    const struct {
        const char* drawn;
        Style style;
        const char* misread;  // what the engine read the bracket as
    } rows[] = {
        {"音乐 (58)", ming, "〔"},        {"收藏夹 (9)", ming14, "〈"}, {"图片(128)", ming, "【"},
        {"图片(128)", ming14, "【"},      {"图片 (128)", text, "【"},   {"图片(128)", text, "【"},
        {"图片 (128)", zenHeiOnly, "【"},
    };
    for (const auto& row : rows) {
        LineReading line = drawnWithoutSpaces(QString::fromUtf8(row.drawn), row.style);
        const qsizetype bracket = QString::fromUtf8(row.drawn).remove(u' ').indexOf(u'(');
        line.pieces.front().symbols[size_t(bracket)].text = QString::fromUtf8(row.misread);
        CorrectionSteps::settlePunctuationWidth(line);
        EXPECT_EQ(textOf(line).text.toStdString(), row.drawn) << row.style.pixelSize << " px";
    }
}

TEST(LineStepsTest, KeepWordSpacesWhereTheInkGapIsOne) {
    const struct {
        const char* drawn;
        Style style;
        const char* spaced = nullptr;  // where it differs from the drawn text
    } rows[] = {
        {"The quick brown fox jumps over the lazy dog", text},
        {"The quick brown fox jumps over the lazy dog", small},
        {"Tests passed: 1204 failed: 3", mono},
        {"will fill it all in", mono},
        {"Pack my box with five dozen liquor jugs", serif},
        {"Coverage: 87% (of 5,312 lines).", text},
        {"budget_2024.xlsx 1.1 MB 2024-04-28", zenHei},
        {"Select items from the list below.", kai},
        // Monospaced type: a narrow letter's cell leaves gaps as wide as a space beside it.
        {"todo_list.md 9 KB 2021-07-11", kai},
        {"install_all.sh 116 KB", monoCjk},
        {"readme_first.txt 4 KB", Style{.pixelSize = 15, .latin = QStringLiteral("AR PL UKai CN")}},
        {"2024-06-01 12 KB", kai},
        {"2023-11-09 18.3 MB", zenHei},
        {"$ ls", mono},
        {"cd ~", mono},
        // A time's colon, a word gap apart from its digits in small Chinese fonts' Latin.
        {"16:48", ming},
        {"16:48", kai},
        {"07:15", Style{.pixelSize = 12, .latin = QStringLiteral("WenQuanYi Micro Hei")}},
    };
    for (const auto& row : rows) {
        LineReading line = drawnWithoutSpaces(QString::fromUtf8(row.drawn), row.style);
        PieceReading& piece = line.pieces.front();
        CorrectionSteps::keepWordSpaces(piece.symbols, piece.piece);
        EXPECT_EQ(textOf(line).text.toStdString(), row.spaced ? row.spaced : row.drawn) << row.style.pixelSize << " px";
    }
}

// The engine puts spaces beside an underscore that joins two words ("readme _first") and after a
// time's colon ("10: 05"); those go, a space the ink shows stays.
TEST(LineStepsTest, KeepWordSpacesTheEngineReadWhereTheInkGapIsOne) {
    const struct {
        const char* drawn;
        Style style;
        int spaced;  // the symbol the engine read a space before
    } rows[] = {
        {"readme_first.txt", text, 6},
        {"readme_first.txt", text, 7},
        {"notes_final.md", small, 6},
        {"todo_list.md", kai, 5},
        {"install_all.sh", monoCjk, 7},
        {"call _init now", text, 4},
        {"call _init now", mono, 4},
        {"10:05", ming, 3},
        {"09:42", text, 3},
        {"at 3: 4", ming, 4},
    };
    for (const auto& row : rows) {
        LineReading line = drawnWithoutSpaces(QString::fromUtf8(row.drawn), row.style);
        PieceReading& piece = line.pieces.front();
        piece.symbols[size_t(row.spaced)].spaceBefore = true;
        CorrectionSteps::keepWordSpaces(piece.symbols, piece.piece);
        EXPECT_EQ(textOf(line).text.toStdString(), row.drawn) << row.style.pixelSize << " px";
    }
}

// The engine's space before a mark in the middle of its cell goes; a space the ink shows stays.
TEST(LineStepsTest, DropSpacesBeforeClosingMarksInsideTheirCells) {
    const struct {
        const char* drawn;
        Style style;
        int mark;  // the mark the engine read a space before
        bool spaced = false;
    } rows[] = {
        {"merging.", mono, 7},  {"notes.txt", mono, 5},        {"1204, failed", mono, 4},    {"报告.pdf", mono, 2},
        {"87%，剩余", text, 3}, {"ls .config", mono, 2, true}, {"see ( a )", mono, 5, true},
    };
    for (const auto& row : rows) {
        const StepFixture::Drawn drawn = StepFixture::draw(QString::fromUtf8(row.drawn), row.style);
        std::vector<LineSymbol> symbols = drawn.symbols;
        symbols[size_t(row.mark)].spaceBefore = true;
        CorrectionSteps::dropSpacesBeforeClosingMarks(symbols, StepFixture::pieceOf(drawn, symbols));
        EXPECT_EQ(symbols[size_t(row.mark)].spaceBefore, row.spaced) << row.drawn;
    }
}

// The steps in the order they run: readings completed first, then piece by piece the characters, the
// marks, the repeats and the letters, and last what stands between them across the line.
TEST(LineStepsTest, TheWholeChainKeepsWhatEachStepMends) {
    const QStringList order{
        "read empty pieces enlarged",
        "read piece ends in context",
        "settle the script",
        "read square marks",
        "settle doubtful characters",
        "search doubtful characters",
        "read sharp runs",
        "read separate keys",
        "read touching keys",
        "settle shortcut keys",
        "read shortcut letters",
        "read missing characters",
        "drop ghost characters",
        "settle by words",
        "read dollar signs",
        "read ellipses",
        "read underscores",
        "drop stops without dot",
        "drop end marks without ink",
        "drop marks on blank",
        "drop readings between marks",
        "drop readings inside symbols",
        "read percent signs",
        "read at signs",
        "drop repeated punctuation",
        "drop repeated letters",
        "read letters boxed together",
        "read dropped end marks",
        "read dropped marks",
        "read exclamation marks",
        "drop quotes before colons",
        "settle punctuation",
        "read Chinese full stops",
        "settle letter case",
        "read bitmap letters",
        "settle look-alikes",
        "settle Latin words",
        "keep word spaces",
        "drop spaces before closing marks",
        "settle punctuation width",
        "remove spaces between Chinese",
    };
    QStringList names;
    for (const LineCorrections::Step& step : LineCorrections::steps()) names.append(QString::fromUtf8(step.name));
    EXPECT_EQ(names, order);
    // Each step's rows through the whole chain: no later step undoes what one mended, nor an earlier
    // one leaves it worse to mend.
    const auto nameOf = [](StepFixture::Step step) {
        for (const LineCorrections::Step& s : LineCorrections::steps()) {
            if (s.piece == step) return std::string(s.name);
        }
        return std::string("(not in the chain)");
    };
    // Three dots and an ellipsis look alike.
    const auto compared = [](QString text) {
        return text.remove(u' ').replace(QStringLiteral("…"), QStringLiteral("..."));
    };
    int rows = 0;
    for (const auto table : StepFixture::tables()) {
        const StepFixture::Table t = table();
        for (const StepFixture::Row& row : t.rows) {
            const StepFixture::Drawn drawn = StepFixture::draw(row.drawn, row.style);
            // The line's text after the first `count` steps.
            const auto chained = [&](size_t count) {
                LineReading line;
                std::vector<LineSymbol> symbols = StepFixture::reading(drawn, row.read, row.misreadConfidence);
                line.pieces.push_back({symbols, StepFixture::pieceOf(drawn, symbols, t.missing, t.words)});
                // No second model here: the Traditional reading is the same as the Simplified one.
                line.readTraditional = [&line](const QImage&) { return std::optional(line.pieces.front().symbols); };
                line.simplifiedHas = [](const QString&) { return true; };
                LineCorrections::correct(line, LineCorrections::steps().first(count));
                return compared(textOf(line).text);
            };
            const QString truth = compared(row.drawn);
            const int mended = TextFixtures::editDistance(compared(row.mended), truth);
            const QString whole = chained(LineCorrections::steps().size());
            if (TextFixtures::editDistance(whole, truth) > mended) {
                // The step that made it worse.
                size_t count = 1;
                while (count < LineCorrections::steps().size() &&
                       TextFixtures::editDistance(chained(count), truth) <= mended)
                    ++count;
                ADD_FAILURE() << nameOf(t.step) << ": " << row << " became " << whole.toStdString() << " at \""
                              << LineCorrections::steps()[count - 1].name << "\"";
            }
            ++rows;
        }
    }
    EXPECT_GT(rows, 0);
}

namespace {

QStringList s_messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages.append(message); }

}  // namespace

// A step whose reference fonts are missing is skipped rather than compare marks with fontconfig's
// substitute; each missing family is logged once.
TEST(LineStepsTest, StepsWhoseFontsAreMissingAreSkipped) {
    const auto percent = std::ranges::find_if(LineCorrections::steps(), [](const LineCorrections::Step& step) {
        return std::string_view(step.name) == "read percent signs";
    });
    ASSERT_NE(percent, LineCorrections::steps().end());
    const std::span<const LineCorrections::Step> chain(percent, 1);
    const StepFixture::Drawn drawn = StepFixture::draw(QStringLiteral("Zoom 125%"), small);
    const auto read = [&](const ScreenFonts::Installed& installed) {
        LineReading line;
        std::vector<LineSymbol> symbols = StepFixture::reading(drawn, QStringLiteral("Zoom1259"));
        line.pieces.push_back({symbols, StepFixture::pieceOf(drawn, symbols)});
        LineCorrections::correct(line, chain, installed);
        return textOf(line).text.remove(u' ');
    };
    const QString family = QStringLiteral("DejaVu Sans Mono");
    const auto withoutIt = [&](const QString& f) { return f != family && ScreenFonts::installed(f); };
    s_messages.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepMessage);
    EXPECT_EQ(read(withoutIt), QStringLiteral("Zoom1259"));
    EXPECT_EQ(read(withoutIt), QStringLiteral("Zoom1259"));
    qInstallMessageHandler(before);
    EXPECT_EQ(s_messages.filter(family).size(), 1) << s_messages.join(u'\n').toStdString();
    EXPECT_EQ(read(ScreenFonts::installed), QStringLiteral("Zoom125%"));
}

// Chinese text is compared with the nearest of the Chinese fonts installed: one is enough.
TEST(LineStepsTest, OneChineseFontIsEnoughForTheChineseSteps) {
    const auto only = [](const QString& family) {
        return !family.startsWith(u"AR PL") && !family.startsWith(u"WenQuanYi") && ScreenFonts::installed(family);
    };
    EXPECT_TRUE(ScreenFonts::usable(ScreenFonts::chineseFonts, only));
    EXPECT_FALSE(ScreenFonts::usable(ScreenFonts::chineseFonts, [](const QString&) { return false; }));
    EXPECT_FALSE(ScreenFonts::usable(ScreenFonts::latinFonts,
                                     [](const QString& family) { return family != u"Liberation Sans"; }));
    EXPECT_EQ(
        ScreenFonts::missing(ScreenFonts::symbolFonts, [](const QString& family) { return family != u"DejaVu Sans"; }),
        QStringList{QStringLiteral("DejaVu Sans")});
}

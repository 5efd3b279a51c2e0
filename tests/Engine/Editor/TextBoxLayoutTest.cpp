/*
 * Checks how text is measured into a box: wrapped lines, content size, insets, corner radius and
 * the final rectangle. Cases with exact numbers use empty text or line counts, where no glyph
 * width matters; cases with real glyphs mostly compare widths or set bounds, so they hold
 * whichever font is installed. Wrapped lines are joined again to show that wrapping loses no
 * character.
 */
#include "Engine/Editor/TextBoxLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixes the origin at (5, 7) and the weight at regular; tests that vary either call
// TextBoxLayout::measure directly.
MeasuredTextBox measure(const QString& text, std::optional<double> maxWidth, double fontSize, bool background) {
    return TextBoxLayout::measure({5, 7}, text, maxWidth, fontSize, false, background);
}

}  // namespace

TEST(TextBoxLayoutTest, EmptyTextSizes) {
    struct Case {
        double fontSize;
        bool background;
        QSizeF insets;
        QSizeF box;
        double radius;
        double lineHeight;
    };
    // Empty content is 1.2 s wide and one line of 1.32 s high, with the insets added on both
    // sides: at 20 that is 24 + 12 = 36 by 26.4 + 8 = 34.4. Sizes below 10 are measured as 10, so
    // 5 gives a line of 13.2. With a background the radius is 0.28 of the box height up to 14: at
    // 100 the height of 192 would give 53.76.
    const Case cases[] = {
        {20, false, {6, 4}, {36, 34.4}, 4, 26.4},
        {20, true, {12, 8}, {48, 42.4}, 0.28 * 42.4, 26.4},
        {5, false, {6, 4}, {6 * 2 + 12, 4 * 2 + 13.2}, 4, 13.2},
        {100, true, {50, 30}, {100 + 120, 60 + 132}, 14, 132},
        {std::nan(""), false, {6, 4}, {6 * 2 + 12, 4 * 2 + 13.2}, 4, 13.2},  // measured at the minimum
    };
    for (const Case& c : cases) {
        const MeasuredTextBox box = measure(QString(), std::nullopt, c.fontSize, c.background);
        // Empty text still yields one empty line, which is what gives the box its height.
        EXPECT_EQ(box.wrappedLines, QStringList{QString()}) << c.fontSize;
        EXPECT_EQ(box.textInsets, c.insets) << c.fontSize;
        EXPECT_DOUBLE_EQ(box.boxRect.width(), c.box.width()) << c.fontSize;
        EXPECT_DOUBLE_EQ(box.boxRect.height(), c.box.height()) << c.fontSize;
        EXPECT_DOUBLE_EQ(box.cornerRadius, c.radius) << c.fontSize;
        EXPECT_DOUBLE_EQ(box.lineHeight, c.lineHeight) << c.fontSize;
        EXPECT_EQ(box.boxRect.topLeft(), QPointF(5, 7));
    }
    const MeasuredTextBox plain = measure(QString(), std::nullopt, 20, false);
    EXPECT_DOUBLE_EQ(plain.contentSize.width(), 24);
    EXPECT_DOUBLE_EQ(plain.contentSize.height(), 26.4);
}

TEST(TextBoxLayoutTest, SameTextAtAnotherOriginMovesOnlyTheBox) {
    const MeasuredTextBox first = TextBoxLayout::measure({0, 0}, QStringLiteral("标注 text"), 90.0, 18, true, true);
    const MeasuredTextBox moved = TextBoxLayout::measure({40, -7}, QStringLiteral("标注 text"), 90.0, 18, true, true);
    // The origin only shifts the rectangle; the wrapping and the content size must not depend on
    // it.
    EXPECT_EQ(moved.boxRect, first.boxRect.translated(40, -7));
    EXPECT_EQ(moved.wrappedLines, first.wrappedLines);
    EXPECT_EQ(moved.contentSize, first.contentSize);
    // Every other input is part of the measurement.
    const auto width = [](bool bold) {
        return TextBoxLayout::measure({}, QStringLiteral("标注 text"), std::nullopt, 18, bold, true)
            .contentSize.width();
    };
    EXPECT_LT(width(false), width(true));
}

TEST(TextBoxLayoutTest, LineFeedsSplitParagraphsButCarriageReturnLineFeedDoesNot) {
    const std::pair<const char*, QStringList> cases[] = {
        {"a\n\nb", {"a", "", "b"}}, {"a\n", {"a", ""}},           {"\n", {"", ""}},
        {"a\r\nb", {"a\r\nb"}},     {"a\r\n\nb", {"a\r\n", "b"}},
    };
    // In "a\r\n\nb" the first line feed belongs to the carriage return and stays in its line, so
    // only the second one splits.
    for (const auto& [text, lines] : cases) {
        const MeasuredTextBox box = measure(QString::fromLatin1(text), std::nullopt, 20, false);
        EXPECT_EQ(box.wrappedLines, lines) << text;
        // The plain insets add 4 above and 4 below, and empty lines count in full: "a\n\nb" is 8 +
        // 3 × 26.4 = 87.2 high.
        EXPECT_DOUBLE_EQ(box.boxRect.height(), 8 + 26.4 * lines.size()) << text;
    }
}

TEST(TextBoxLayoutTest, WrapWidthAndMinimumWidths) {
    // Wrap width max(2.5 s, 40 − 24) = 50; the box is never narrower than maxWidth.
    const MeasuredTextBox narrow = measure(QStringLiteral("hello world again"), 40.0, 20, true);
    // The content is at least 2 s = 40 wide, and the insets of 12 a side bring the box to 64, more
    // than the 40 asked for.
    EXPECT_GE(narrow.boxRect.width(), 64);
    EXPECT_LE(narrow.contentSize.width(), 50);
    EXPECT_GT(narrow.wrappedLines.size(), 1);
    // Joining without a separator gives the text back, so the spaces at the breaks stay in the
    // lines.
    EXPECT_EQ(narrow.wrappedLines.join(QString()), QStringLiteral("hello world again"));

    const MeasuredTextBox wide = measure(QStringLiteral("i"), 300.0, 20, false);
    EXPECT_DOUBLE_EQ(wide.contentSize.width(), 40);  // never narrower than 2 s
    // A large maxWidth stretches the box alone: content and insets need just 40 + 12 = 52.
    EXPECT_DOUBLE_EQ(wide.boxRect.width(), 300);
}

TEST(TextBoxLayoutTest, UnbreakableRunsStillTerminate) {
    const QString run(200, u'W');
    // A maxWidth of 1 leaves nothing after the insets, so the wrap width falls back to 2.5 s = 50
    // and the run has to break between letters.
    const MeasuredTextBox box = measure(run, 1.0, 20, false);
    EXPECT_EQ(box.wrappedLines.join(QString()), run);
    EXPECT_GT(box.wrappedLines.size(), 10);
    // An empty line here would mean a wrapping step that consumed no character.
    for (const QString& line : box.wrappedLines) EXPECT_FALSE(line.isEmpty());

    const QString chinese = QStringLiteral("这是一段没有空格的中文文字用来测试换行");
    const MeasuredTextBox cjk = measure(chinese, 120.0, 20, false);
    EXPECT_EQ(cjk.wrappedLines.join(QString()), chinese);
    EXPECT_GT(cjk.wrappedLines.size(), 1);
}

TEST(TextBoxLayoutTest, WidthFollowsLongestLineAndBoldIsWider) {
    const MeasuredTextBox shortLine = measure(QStringLiteral("ab"), std::nullopt, 20, false);
    const MeasuredTextBox longLine = measure(QStringLiteral("ab\nabcdefgh"), std::nullopt, 20, false);
    EXPECT_GT(longLine.boxRect.width(), shortLine.boxRect.width());
    // Without a maxWidth the box is exactly the content plus the insets of 6 a side.
    EXPECT_DOUBLE_EQ(longLine.boxRect.width(), 12 + longLine.contentSize.width());
    const MeasuredTextBox bold = TextBoxLayout::measure({}, QStringLiteral("abcdefgh"), std::nullopt, 20, true, false);
    EXPECT_GT(bold.contentSize.width(),
              measure(QStringLiteral("abcdefgh"), std::nullopt, 20, false).contentSize.width());
}

/*
 * Checks the recogniser from its text clean-up to whole images: spacing rules on plain strings,
 * then rendered fixtures compared exactly or by edit distance, then images with nothing to read,
 * which must succeed with empty text.
 */
#include "Platform/TesseractRecognizer.h"
#include "support/TextFixtures.h"

#include <gtest/gtest.h>

TEST(TesseractRecognizerTest, RemovesSpacesOnlyBetweenCjkCharacters) {
    // A space goes only when both neighbours are CJK, and a run of spaces goes whole. The
    // full-width comma counts as CJK; a digit, a Latin letter or the string's edge does not, so "
    // 首 " keeps both spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"屏 幕 截 图", "屏幕截图"},
        {"截图  工具", "截图工具"},
        {"版本 2.5 发布", "版本 2.5 发布"},
        {"Hello world", "Hello world"},
        {"打开 Settings 窗口", "打开 Settings 窗口"},
        {"你好， 世界", "你好，世界"},
        {" 首 ", " 首 "},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(TesseractRecognizer::removeSpacesBetweenCjk(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

TEST(TesseractRecognizerTest, ReadsChineseAndEnglishLinesExactly) {
    const TextFixtures::Fixture fixture = TextFixtures::mixedLines();
    const auto text = TesseractRecognizer::recognize(fixture.image);
    ASSERT_TRUE(text.has_value()) << text.error().toStdString();
    EXPECT_EQ(*text, fixture.expected);
}

TEST(TesseractRecognizerTest, ReadsScreensOfEveryKind) {
    // Exactly, or within a stated share of wrong characters where Tesseract's models differ (a
    // Traditional line read as Simplified, spaces between Chinese words on small labels).
    const std::pair<TextFixtures::Fixture, double> cases[] = {
        {TextFixtures::darkBackground(), 0.0},
        {TextFixtures::chatBubbles(), 0.0},
        {TextFixtures::columns(), 0.04},
        {TextFixtures::smallUiText(), 0.1},
        {TextFixtures::densePage(), 0.01},
    };
    for (const auto& [fixture, tolerance] : cases) {
        const auto text = TesseractRecognizer::recognize(fixture.image);
        // Stops the whole test on a failed reading, since the dereference below needs a value;
        // later fixtures are then not tried.
        ASSERT_TRUE(text.has_value()) << text.error().toStdString();
        const int errors = TextFixtures::editDistance(*text, fixture.expected);
        // The bound scales with the expected length: at 0.04, 200 characters allow 8 edits, while
        // 0.0 demands an exact match.
        EXPECT_LE(errors, tolerance * fixture.expected.size()) << fixture.name.toStdString() << ":\n"
                                                                << text->toStdString();
        // Reading order: every line comes out in its place, so the line count matches.
        EXPECT_EQ(text->count(u'\n'), fixture.expected.count(u'\n')) << fixture.name.toStdString();
    }
}

TEST(TesseractRecognizerTest, BlankImagesGiveNoText) {
    for (const QColor colour : {QColor(Qt::white), QColor(Qt::black), QColor(40, 120, 200)}) {
        const auto text = TesseractRecognizer::recognize(TextFixtures::blank({800, 400}, colour));
        ASSERT_TRUE(text.has_value());
        // QString compares null and empty as equal, so either passes.
        EXPECT_EQ(*text, QString());
    }
    // A single pixel is still valid input: it gives empty text, not an error.
    const auto tiny = TesseractRecognizer::recognize(TextFixtures::blank({1, 1}, Qt::white));
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(*tiny, QString());
}

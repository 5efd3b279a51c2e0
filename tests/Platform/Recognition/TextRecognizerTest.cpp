#include "Platform/Recognition/TextRecognizer.h"
#include "support/fakes/FakeTextRecognizer.h"

#include <gtest/gtest.h>

// A recogniser without a reading of its own for some rows reads the whole image and keeps the
// lines reaching into them, their text joined again.
TEST(TextRecognizerTest, RowsOfARecognizerWithoutItsOwnReadingKeepTheLinesReachingIntoThem) {
    FakeTextRecognizer recognizer;
    // Boxes at rows 0–15, 20–35 and 40–55.
    recognizer.setResult(
        FakeTextRecognizer::textOf({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}));
    const QImage image(40, 60, QImage::Format_RGBA8888_Premultiplied);
    const struct {
        TextRecognizer::Rows rows;
        QString text;
    } cases[] = {
        {{0, 60}, QStringLiteral("一\n二\n三")},
        {{15, 21}, QStringLiteral("一\n二")},
        {{16, 20}, QString()},
        {{36, 41}, QStringLiteral("三")},
    };
    for (const auto& c : cases) {
        const auto read = recognizer.recognizeRows(image, c.rows, {});
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.text) << c.rows.top << "–" << c.rows.bottom;
        EXPECT_EQ(read->lines.size(), c.text.isEmpty() ? 0 : c.text.count(u'\n') + 1) << c.rows.top;
    }
}

/*
 * Checks how recognised text becomes regions to redact: splitting a line into tokens, padding the
 * boxes of lines and spans, and ordering boxes for reading. A FakeTextRecognizer returns prepared
 * lines, so the results depend on the engine's own rules and not on real recognition. It also
 * records the images it was given, which shows when the engine skipped it.
 */
#include "Engine/TextRedactionEngine.h"

#include "support/fakes/FakeTextRecognizer.h"

#include <gtest/gtest.h>

namespace {

// Turns the start and length of each range back into text, so the cases can compare readable
// strings instead of offsets.
QStringList tokens(const QString& text) {
    QStringList result;
    for (const DetectedTextRange& range : TextRedactionEngine::tokenizeForRedaction(text)) {
        result.append(text.mid(range.start, range.length));
    }
    return result;
}

RecognizedText oneLine(const QString& text, QRect box) {
    return RecognizedText{text, {RecognizedLine{text, box}}};
}

}  // namespace

TEST(TextRedactionEngineTest, TokenizerCutsAtSeparatorsScriptsAndEdges) {
    struct Case {
        QString text;
        QStringList expected;
    };
    // A hyphen inside a word is kept, while a closing full stop or bracket is cut off. A change
    // between Latin and Chinese letters cuts without any separator. Three dots leave no token, yet
    // a double dash stays as one. A combining accent stays with its letter.
    const Case cases[] = {
        {QStringLiteral("昵称: hello-world."), {QStringLiteral("昵称"), QStringLiteral("hello-world")}},
        {QStringLiteral("abc中文def"), {QStringLiteral("abc"), QStringLiteral("中文"), QStringLiteral("def")}},
        {QStringLiteral("..."), {}},
        {QStringLiteral("——"), {QStringLiteral("——")}},
        {QStringLiteral("(群聊)"), {QStringLiteral("群聊")}},
        {QStringLiteral("（群聊）"), {QStringLiteral("群聊")}},
        {QStringLiteral("안녕하세요"), {QStringLiteral("안녕하세요")}},
        {QStringLiteral("e\u0301t\u00e9"), {QStringLiteral("e\u0301t\u00e9")}},
        {QString(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text.toStdString();
}

TEST(TextRedactionEngineTest, MarginsFollowTheLineHeight) {
    struct Case {
        int height;
        double lineX, lineY, spanY;
    };
    // The numbers fit 12% of the height held within 2 to 8 for lineX, and 14% held within 2 to 6
    // for lineY or 1.5 to 6 for spanY. Height 10 gives 1.4 vertically, raised to 2 and 1.5; height
    // 30 gives 4.2 for both; height 100 gives 14, lowered to 6.
    for (const Case c : {Case{10, 2, 2, 1.5}, Case{30, 3.6, 4.2, 4.2}, Case{100, 8, 6, 6}}) {
        FakeTextRecognizer recognizer;
        recognizer.setResult(oneLine(QStringLiteral("word"), QRect(100, 100, 200, c.height)));
        // The image is much larger than the box, so clipping at its edges cannot alter the
        // margins.
        const DetectedTextLayout layout =
            TextRedactionEngine::detectTextRegions(recognizer, QImage(600, 400, QImage::Format_RGBA8888), {});
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_NEAR(layout.lines[0].rect.left(), 100 - c.lineX, 1e-9);
        EXPECT_NEAR(layout.lines[0].rect.top(), 100 - c.lineY, 1e-9);
        ASSERT_EQ(layout.spans.size(), 1u);
        EXPECT_NEAR(layout.spans[0].rect.top(), 100 - c.spanY, 1e-9);
        EXPECT_EQ(layout.spans[0].lineID, layout.lines[0].id);
    }
}

TEST(TextRedactionEngineTest, EdgesBlankLinesAndTinyImages) {
    FakeTextRecognizer recognizer;
    // The line of spaces is dropped. The other one starts at the corner, where its margin would
    // reach outside the image.
    recognizer.setResult(RecognizedText{QStringLiteral("x"),
                                        {RecognizedLine{QStringLiteral("   "), QRect(0, 0, 50, 10)},
                                         RecognizedLine{QStringLiteral(" edge"), QRect(0, 0, 50, 10)}}});
    const DetectedTextLayout layout = TextRedactionEngine::detectTextRegions(recognizer, QImage(100, 100, QImage::Format_RGBA8888), {});
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].text, QStringLiteral(" edge"));  // untrimmed
    EXPECT_EQ(layout.lines[0].rect.topLeft(), QPointF(0, 0));  // clipped to the image
    EXPECT_TRUE(TextRedactionEngine::detectTextRegions(recognizer, QImage(3, 100, QImage::Format_RGBA8888), {}).isEmpty());
    EXPECT_EQ(recognizer.images().size(), 1);  // the tiny image never reached the recogniser
}

TEST(TextRedactionEngineTest, ReadingOrderGroupsRowsByTolerance) {
    struct Case {
        QRectF a, b;
        bool aFirst;
    };
    // In the last two cases the tops are 10 apart, beyond the tolerance of 9, so the higher box
    // comes first even though it lies further right.
    const Case cases[] = {
        {{50, 4, 10, 6}, {0, 0, 10, 6}, false},    // one row (tolerance 4): left to right
        {{50, 8, 10, 20}, {0, 0, 10, 20}, false},  // tolerance 9
        {{50, 10, 10, 20}, {0, 0, 10, 20}, false}, // rows apart: by top
        {{0, 10, 10, 20}, {50, 0, 10, 20}, false},
        {{50, 0, 10, 20}, {0, 10, 10, 20}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(TextRedactionEngine::readsBefore(c.a, c.b), c.aFirst) << c.a.x() << "," << c.a.y();
}

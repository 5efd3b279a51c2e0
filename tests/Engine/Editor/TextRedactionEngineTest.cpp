#include "Engine/Editor/TextRedactionEngine.h"

#include "Platform/Recognition/SharedTextRecognizer.h"
#include "support/fakes/FakeTextRecognizer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList tokens(const QString& text) {
    QStringList result;
    for (const DetectedTextRange& range : TextRedactionEngine::tokenizeForRedaction(text)) {
        result.append(text.mid(range.start, range.length));
    }
    return result;
}

RecognizedText oneLine(const QString& text, QRect box) { return RecognizedText{text, {RecognizedLine{text, box}}}; }

// A picture with no ink at all: boxes come from the readings alone.
QImage blankPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TEST(TextRedactionEngineTest, TokenizerCutsAtSeparatorsScriptsAndEdges) {
    struct Case {
        QString text;
        QStringList expected;
    };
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
    for (const Case c : {Case{10, 2, 2, 1.5}, Case{30, 3.6, 4.2, 4.2}, Case{100, 8, 6, 6}}) {
        FakeTextRecognizer recognizer;
        recognizer.setResult(oneLine(QStringLiteral("word"), QRect(100, 100, 200, c.height)));
        const DetectedTextLayout layout =
            TextRedactionEngine::detectTextRegions(recognizer, blankPicture(600, 400), {});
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
    recognizer.setResult(RecognizedText{QStringLiteral("x"),
                                        {RecognizedLine{QStringLiteral("   "), QRect(0, 0, 50, 10)},
                                         RecognizedLine{QStringLiteral(" edge"), QRect(0, 0, 50, 10)}}});
    const DetectedTextLayout layout = TextRedactionEngine::detectTextRegions(recognizer, blankPicture(100, 100), {});
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].text, QStringLiteral(" edge"));  // untrimmed
    EXPECT_EQ(layout.lines[0].rect.topLeft(), QPointF(0, 0));  // clipped to the image
    EXPECT_TRUE(
        TextRedactionEngine::detectTextRegions(recognizer, QImage(3, 100, QImage::Format_RGBA8888), {}).isEmpty());
    EXPECT_EQ(recognizer.images().size(), 1);  // the tiny image never reached the recogniser
}

TEST(TextRedactionEngineTest, ReadingOrderGroupsRowsByTolerance) {
    struct Case {
        QRectF a, b;
        bool aFirst;
    };
    const Case cases[] = {
        {{50, 4, 10, 6}, {0, 0, 10, 6}, false},     // one row (tolerance 4): left to right
        {{50, 8, 10, 20}, {0, 0, 10, 20}, false},   // tolerance 9
        {{50, 10, 10, 20}, {0, 0, 10, 20}, false},  // rows apart: by top
        {{0, 10, 10, 20}, {50, 0, 10, 20}, false}, {{50, 0, 10, 20}, {0, 10, 10, 20}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextRedactionEngine::readsBefore(c.a, c.b), c.aFirst) << c.a.x() << "," << c.a.y();
}

namespace {

// Dark text drawn on white, as a window shows it.
QImage written(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 80, metrics.height() + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QPoint(40, 30 + metrics.ascent()), text);
    return image;
}

}  // namespace

// "Blur all text" covers the spans: no ink of a recognised word may lie outside them (the right leg
// of a bold "R" stayed readable when word boxes were guessed from the line's width).
TEST(TextRedactionEngineTest, SpansFromTheRecogniserCoverEveryInkPixel) {
    struct Case {
        const char* text;
        const char* family;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {"OCR 42", "Liberation Sans", 40, true},
        {"WWW mmm iii 1111", "Liberation Sans", 28, false},
        {"Invoice 2024-07", "DejaVu Sans Mono", 22, true},
        {"Lorem ipsum dolor", "DejaVu Sans", 18, false},
        {"订单 OCR 42", "Noto Sans CJK SC", 32, true},
        // Filled symbols are text too, not pictures.
        {"● 订单 ■ 42", "Noto Sans CJK SC", 40, false},
    };
    TextRecognizer& recognizer = SharedTextRecognizer::instance();
    for (const Case& c : cases) {
        QFont font(QString::fromLatin1(c.family));
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        const QString text = QString::fromUtf8(c.text);
        const QImage image = written(text, font);
        const DetectedTextLayout layout = TextRedactionEngine::detectTextRegions(recognizer, image, {});
        ASSERT_FALSE(layout.spans.empty()) << c.text;
        int uncovered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
                const QPointF centre(x + 0.5, y + 0.5);
                const bool covered = std::ranges::any_of(
                    layout.spans, [&](const DetectedTextSpan& span) { return span.rect.contains(centre); });
                if (!covered) ++uncovered;
            }
        }
        EXPECT_EQ(uncovered, 0) << c.text << " in " << c.family;
    }
}

namespace {

struct Screen {
    QImage image;
    QColor ground;
};

// Lines of mixed Chinese and English from 11 to 40 px, as a window shows them, some starting with a
// Chinese character and some with a Latin pair (the first glyph is where a reading's boxes start
// late).
Screen screenOf(const QString& family, bool dark, bool bold, bool smooth) {
    const QList<int> sizes{11, 13, 15, 18, 24, 32, 40};
    const QStringList texts{QStringLiteral("截图工具 The quick fox 42"), QStringLiteral("The 订单已发货，请查收"),
                            QStringLiteral("截屏与文字识别 OCR")};
    const QColor ground = dark ? QColor(30, 30, 34) : QColor(250, 250, 250);
    const QColor ink = dark ? QColor(225, 225, 225) : QColor(28, 28, 28);
    int height = 20;
    for (const int size : sizes) height += size * 2;
    Screen screen{QImage(900, height, QImage::Format_RGBA8888_Premultiplied), ground};
    screen.image.fill(ground);
    QPainter painter(&screen.image);
    painter.setPen(ink);
    int y = 10;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QFont font(family);
        font.setPixelSize(sizes[i]);
        font.setBold(bold);
        font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
        painter.setFont(font);
        painter.drawText(QPoint(24 + int(i) * 7, y + QFontMetrics(font).ascent()), texts[i % texts.size()]);
        y += sizes[i] * 2;
    }
    return screen;
}

// The ink pixels of a screen no rectangle covers, as the box around them ("" when none).
std::string uncoveredInk(const Screen& screen, const std::vector<QRectF>& covers) {
    // A pixel a tenth of the way from the ground to the ink is part of a glyph's shape.
    constexpr int faintest = 24;
    QRect uncovered;
    for (int y = 0; y < screen.image.height(); ++y) {
        for (int x = 0; x < screen.image.width(); ++x) {
            if (std::abs(qGray(screen.image.pixel(x, y)) - qGray(screen.ground.rgb())) <= faintest) continue;
            const QPointF centre(x + 0.5, y + 0.5);
            if (std::ranges::none_of(covers, [&](const QRectF& r) { return r.contains(centre); }))
                uncovered |= QRect(x, y, 1, 1);
        }
    }
    if (uncovered.isEmpty()) return {};
    return QStringLiteral("%1,%2 %3×%4")
        .arg(uncovered.x())
        .arg(uncovered.y())
        .arg(uncovered.width())
        .arg(uncovered.height())
        .toStdString();
}

}  // namespace

// "Blur all text" and "erase all text" cover the line rectangles: not one pixel of a glyph may lie
// outside them, whatever the font, size, weight, ground or rendering. The first glyph of a line
// stayed sharp when the line's box came from the recogniser's word boxes. One test per font, so the
// recogniser's minutes spread over the program's shards.
class RectanglesCoverEveryGlyphsInk : public testing::TestWithParam<const char*> {};

TEST_P(RectanglesCoverEveryGlyphsInk, InEveryVariantOfTheFont) {
    const QString family = QString::fromUtf8(GetParam());
    struct Variant {
        bool dark, bold, smooth;
    };
    const Variant variants[] = {{false, false, true}, {true, true, false}, {false, true, false}, {true, false, true}};
    TextRecognizer& recognizer = SharedTextRecognizer::instance();
    for (const Variant v : variants) {
        const Screen screen = screenOf(family, v.dark, v.bold, v.smooth);
        const DetectedTextLayout layout = TextRedactionEngine::detectTextRegions(recognizer, screen.image, {});
        const std::string what = family.toStdString() + (v.dark ? " dark" : " light") + (v.bold ? " bold" : "") +
                                 (v.smooth ? " smooth" : " aliased");
        EXPECT_EQ(uncoveredInk(screen, layout.allRects(true)), "") << what << ", lines";
        EXPECT_EQ(uncoveredInk(screen, layout.allRects(false)), "") << what << ", words";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, RectanglesCoverEveryGlyphsInk,
                         testing::Values("Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei",
                                         "WenQuanYi Micro Hei", "AR PL UMing CN", "AR PL UKai CN", "DejaVu Sans",
                                         "Liberation Sans"));

#include "Platform/Recognition/TesseractRecognizer.h"
#include "support/ChatScreenshots.h"
#include "support/ScreenFontFixtures.h"
#include "support/SharedPoolLastSlot.h"
#include "support/TextFixtures.h"

#include <QPainter>
#include <QThreadPool>

#include <tesseract/baseapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One recogniser for the suite: its engines load once. It goes before the program's exit, as
// Tesseract's own data cache must outlive its engines.
class TesseractRecognizerTest : public testing::Test {
public:
    static void SetUpTestSuite() { s_recognizer = std::make_unique<TesseractRecognizer>(); }
    static void TearDownTestSuite() { s_recognizer.reset(); }

protected:
    static TesseractRecognizer& sharedRecognizer() { return *s_recognizer; }

private:
    static inline std::unique_ptr<TesseractRecognizer> s_recognizer;
};

// A clock the test moves by hand.
struct ManualClock {
    std::shared_ptr<std::atomic<std::chrono::steady_clock::duration>> now =
        std::make_shared<std::atomic<std::chrono::steady_clock::duration>>();
    TesseractEnginePool::Clock function() const {
        return [now = now] { return std::chrono::steady_clock::time_point(now->load()); };
    }
    void advance(std::chrono::seconds by) const { *now = now->load() + by; }
};

// What the process writes to standard error (the descriptor, as libraries write there) while it
// lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    std::string written() {
        restore();
        std::string text;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text += char(c);
        return text;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// Engines load and go in the background, in seconds, many more on a busy machine or under a
// sanitizer: waits until there are `count`, doing `meanwhile` between looks, with a deadline only a
// hang reaches.
int engineCountOnce(
    const TesseractRecognizer& recognizer, int count, const std::function<void()>& meanwhile = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (recognizer.engineCount() != count && std::chrono::steady_clock::now() < deadline) {
        meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return recognizer.engineCount();
}

}  // namespace

TEST_F(TesseractRecognizerTest, ReadsChineseAndEnglishLinesExactly) {
    const TextFixtures::Fixture fixture = TextFixtures::mixedLines();
    const auto text = sharedRecognizer().recognize(fixture.image, {});
    ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
    EXPECT_EQ(text->text, fixture.expected);
    ASSERT_EQ(text->lines.size(), 4);
    // Each line's box holds its line, top to bottom.
    for (int i = 0; i < text->lines.size(); ++i) {
        EXPECT_TRUE(text->lines[i].box.adjusted(-2, -2, 2, 2).contains(QPoint(40, 20 + 50 * i + 20))) << i;
    }
}

// Some rows read: the lines reaching into them, each as the whole image's reading has it.
TEST_F(TesseractRecognizerTest, ReadsTheLinesReachingIntoTheRowsAsTheWholeImageReadsThem) {
    const TextFixtures::Fixture fixture = TextFixtures::mixedLines();
    const auto whole = sharedRecognizer().recognize(fixture.image, {});
    ASSERT_TRUE(whole.has_value()) << whole.error().message.toStdString();
    ASSERT_EQ(whole->lines.size(), 4);
    const QRect second = whole->lines[1].box, third = whole->lines[2].box;
    ASSERT_LT(second.bottom() + 1, third.top());
    const struct {
        const char* what;
        TextRecognizer::Rows rows;
        std::vector<int> lines;
    } cases[] = {
        {"every row", {0, fixture.image.height()}, {0, 1, 2, 3}},
        {"the last row of one line and the first of the next", {second.bottom(), third.top() + 1}, {1, 2}},
        {"the gap between two lines", {second.bottom() + 1, third.top()}, {}},
    };
    for (const auto& c : cases) {
        const auto read = sharedRecognizer().recognizeRows(fixture.image, c.rows, {});
        ASSERT_TRUE(read.has_value()) << c.what;
        QList<RecognizedLine> expected;
        for (const int i : c.lines) expected.append(whole->lines[i]);
        EXPECT_EQ(read->lines, expected) << c.what;
        EXPECT_EQ(read->text, TextRecognizer::textOf(expected)) << c.what;
    }
}

TEST_F(TesseractRecognizerTest, ReadsScreensOfEveryKindInReadingOrder) {
    for (const auto& [fixture, floor] : TextFixtures::withAccuracyFloors()) {
        const auto text = sharedRecognizer().recognize(fixture.image, {});
        ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
        const double accuracy = TextFixtures::accuracy(text->text, fixture.expected);
        EXPECT_GE(accuracy, floor) << fixture.name.toStdString() << ":\n" << text->text.toStdString();
        // Every line comes out whole and in its place: one recognised line per true line.
        EXPECT_EQ(text->lines.size(), fixture.expected.count(u'\n') + 1) << fixture.name.toStdString();
    }
}

// A dialog's message as Qt draws it (hinted) in small sizes, each once misread.
TEST_F(TesseractRecognizerTest, ReadsSmallDialogTextDrawnByQt) {
    const QString message = QStringLiteral("确定将选中的 8 张图片移到系统废纸篓吗？可在废纸篓中随时还");
    const QString noto = TextFixtures::sans, dejaVu = TextFixtures::dejaVu;
    const QString zenHei = QStringLiteral("WenQuanYi Zen Hei");
    const struct {
        const char* fault;
        QString text;
        int pixelSize;
        QString latin;
        QString chinese = TextFixtures::sans;
    } cases[] = {
        {"篓, which the model has no output for, read as 笑", message, 11, dejaVu},
        {"将 read as 兰 (the engine unsure); 篓 read as 签", message, 12, dejaVu},
        {"吗 read as ⇧ (the box over part of it held a mark of a key's height)", message, 12, noto},
        {"篓 read as 嗎 and 自 (shapes far from it: no guide to its place)", message, 13, noto},
        {"篓 read as 签", message, 13, dejaVu},
        {"篓 read as 竹 and 签 (hinted at another size than the glyphs compared)", message, 14, dejaVu},
        {"篓 read as 签 and as 中 again (two readings of the 中 after it)", message, 14, noto},
        {"the colon read as ; (the engine's box held one of its dots)",
         QStringLiteral("Could not save the file: the disk is full."), 13, dejaVu},
        {"篓 in WenQuanYi Zen Hei read as 每 (compared with Noto's glyphs only), 废 as 刻 and 庆, 到 as 剁", message,
         12, dejaVu, zenHei},
        {"篓 in WenQuanYi Zen Hei read as 签, 到 as 剁", message, 13, dejaVu, zenHei},
    };
    for (const auto& c : cases) {
        const auto fixture = ScreenFontFixtures::renderLine(
            c.text,
            ScreenFontFixtures::style(c.pixelSize, QColor(30, 30, 30), QColor(243, 244, 247), c.latin, c.chinese),
            ScreenFontFixtures::Renderer::qtHinted);
        ASSERT_TRUE(fixture);
        const auto text = sharedRecognizer().recognize(fixture->image, {});
        ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
        EXPECT_EQ(QString(text->text).remove(u' '), QString(c.text).remove(u' '))
            << c.fault << " (" << c.pixelSize << " px): " << text->text.toStdString();
    }
}

// A sender's name as a phone chat draws it (three pixels a point, grey on the page): the model reads
// 「李雷」 at 30 px and more as nothing at its own size, and nothing either twice as large.
TEST_F(TesseractRecognizerTest, ReadsLargeTextTheModelFindsNothingInAtItsSize) {
    for (const int pixelSize : {24, 30, 39}) {
        QImage image = TextFixtures::blank({8 * pixelSize, 3 * pixelSize}, QColor(237, 237, 237));
        TextFixtures::drawLines(image, {QStringLiteral("李雷")}, {pixelSize / 2, pixelSize / 2},
                                TextFixtures::font(pixelSize), 0, QColor(140, 140, 140));
        const auto text = sharedRecognizer().recognize(image, {});
        ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
        EXPECT_EQ(text->text, QStringLiteral("李雷")) << pixelSize << " px";
    }
}

// Dialog buttons side by side: their frames (thin outlines about twice as tall as their labels,
// reaching above and below the labels' line) are no text.
TEST_F(TesseractRecognizerTest, ReadsButtonLabelsWithoutTheirFrames) {
    QImage image = TextFixtures::blank({260, 60}, QColor(243, 244, 247));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect buttons[] = {{20, 16, 90, 27}, {114, 16, 82, 27}};
        const QString labels[] = {QStringLiteral("删除图片"), QStringLiteral("取消")};
        painter.setFont(TextFixtures::font(12, TextFixtures::dejaVu));
        // The second is the default button, framed in the accent colour.
        const QColor frames[] = {QColor(173, 174, 176), QColor(81, 144, 239)};
        for (int i = 0; i < 2; ++i) {
            painter.setPen(frames[i]);
            painter.setBrush(QColor(252, 252, 252));
            painter.drawRoundedRect(QRectF(buttons[i]).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter.setPen(QColor(30, 30, 30));
            painter.drawText(buttons[i], Qt::AlignCenter, labels[i]);
        }
    }
    const auto text = sharedRecognizer().recognize(image, {});
    ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
    EXPECT_EQ(QString(text->text).remove(u' '), QStringLiteral("删除图片取消"));
}

// A GTK dialog's buttons as the X screen showed them (AR PL UMing at 12 px): between the two
// buttons' frames, a line of nothing but their edges, which taken out leave no ink, is no text.
TEST_F(TesseractRecognizerTest, ReadsNothingBetweenTwoButtonsFrames) {
    const QImage window(QStringLiteral(KORVANE_SOURCE_DIR "/tests/fixtures/Platform/Recognition/toolkit-windows/"
                                                          "tune-gtk-text-ARPLUMingCN-12px-light-subpixel-punct2.png"));
    ASSERT_FALSE(window.isNull());
    const auto text = sharedRecognizer().recognize(window.copy(360, 190, 200, 50), {});
    ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
    EXPECT_EQ(text->text.toStdString(), "Cancel\nOK");
}

// Recognition says nothing on standard error: not on text, nor on a blank or tiny image, nor from
// engines loaded for it.
TEST_F(TesseractRecognizerTest, WritesNothingToStandardError) {
    TesseractRecognizer recognizer({.workers = 2, .traditionalEngines = 1});
    StandardErrorCapture capture;
    for (const QImage& image : {TextFixtures::traditional().image, TextFixtures::smallUiText().image,
                                TextFixtures::blank({400, 200}, Qt::white), TextFixtures::blank({3, 2}, Qt::black)}) {
        EXPECT_TRUE(recognizer.recognize(image, {}).has_value());
    }
    recognizer.shutDown();
    // An engine of the pool given an image without ink (Tesseract reports on it otherwise).
    QThreadPool tasks;
    TesseractEnginePool pool({.languages = "chi_sim", .limit = 1}, tasks);
    auto engine = pool.take({});
    ASSERT_TRUE(engine);
    const QImage blank = TextFixtures::blank({400, 200}, Qt::white).convertToFormat(QImage::Format_Grayscale8);
    engine->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    engine->SetImage(blank.constBits(), blank.width(), blank.height(), 1, int(blank.bytesPerLine()));
    engine->SetSourceResolution(96);
    engine->Recognize(nullptr);
    engine.reset();
    pool.close();
    EXPECT_EQ(capture.written(), "");
}

TEST_F(TesseractRecognizerTest, BlankImagesGiveNoText) {
    for (const QColor colour : {QColor(Qt::white), QColor(Qt::black), QColor(40, 120, 200)}) {
        const auto text = sharedRecognizer().recognize(TextFixtures::blank({800, 400}, colour), {});
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, RecognizedText{});
    }
    const auto tiny = sharedRecognizer().recognize(TextFixtures::blank({1, 1}, Qt::white), {});
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(*tiny, RecognizedText{});
}

// Called from Qt's shared pool while it has no other slot: the readers' scaling of long lines, which
// Qt splits into parts queued on that same pool, still gets done.
TEST_F(TesseractRecognizerTest, ReadsWhileHoldingTheSharedPoolsLastSlot) {
    const QImage chat = ChatScreenshots::make(ChatScreenshots::Layout::bubbles, {1170, 2532}).image;
    const auto [ended, text] = runOnTheSharedPoolsLastSlot([&] { return sharedRecognizer().recognize(chat, {}); });
    EXPECT_TRUE(ended);
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->text.isEmpty());
}

TEST_F(TesseractRecognizerTest, StopsWhenAskedAndStaysUsable) {
    std::stop_source stopped;
    stopped.request_stop();
    const auto early = sharedRecognizer().recognize(TextFixtures::mixedLines().image, stopped.get_token());
    ASSERT_FALSE(early.has_value());
    EXPECT_EQ(early.error().kind, TextRecognitionError::Kind::cancelled);

    // Stopped in the middle: the pool's clock is read as the first piece of work gives its engine back.
    std::stop_source midway;
    TesseractRecognizer recognizer({.workers = 1, .traditionalEngines = 1, .clock = [&] {
                                        midway.request_stop();
                                        return std::chrono::steady_clock::now();
                                    }});
    const auto stoppedRun = recognizer.recognize(TextFixtures::densePage().image, midway.get_token());
    ASSERT_FALSE(stoppedRun.has_value());
    EXPECT_EQ(stoppedRun.error().kind, TextRecognitionError::Kind::cancelled);
    EXPECT_LE(recognizer.engineCount(), 2);

    const auto again = recognizer.recognize(TextFixtures::mixedLines().image, {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->text, TextFixtures::mixedLines().expected);
}

TEST_F(TesseractRecognizerTest, EnginesStayWithinTheLimitAndGoAfterAMinuteIdle) {
    const ManualClock clock;
    TesseractRecognizer recognizer({.workers = 2, .traditionalEngines = 1, .clock = clock.function()});
    EXPECT_EQ(recognizer.engineCount(), 0);
    ASSERT_TRUE(recognizer.recognize(TextFixtures::columns().image, {}).has_value());
    EXPECT_GE(recognizer.engineCount(), 1);
    EXPECT_LE(recognizer.engineCount(), 3);

    clock.advance(std::chrono::seconds(59));
    recognizer.releaseIdleEngines();
    EXPECT_GE(recognizer.engineCount(), 1);
    clock.advance(std::chrono::seconds(2));
    recognizer.releaseIdleEngines();
    EXPECT_EQ(recognizer.engineCount(), 0);

    // Warming up loads every engine the limits allow ahead of the next recognition.
    recognizer.warmUp();
    EXPECT_EQ(engineCountOnce(recognizer, 3), 3);
}

// One engine of each model is loaded from the start and kept however long idle: a recognition after
// a pause finds them.
TEST_F(TesseractRecognizerTest, KeptEnginesStayReadyHoweverLongIdle) {
    const ManualClock clock;
    TesseractRecognizer recognizer(
        {.workers = 2, .traditionalEngines = 1, .keptEngines = 1, .clock = clock.function()});
    recognizer.keepReady();
    EXPECT_EQ(engineCountOnce(recognizer, 2), 2);
    ASSERT_TRUE(recognizer.recognize(TextFixtures::columns().image, {}).has_value());
    // More engines were loaded if the kept ones were busy with the sample read at launch: those go.
    const auto anHourLater = [&] {
        clock.advance(std::chrono::hours(1));
        recognizer.releaseIdleEngines();
    };
    EXPECT_EQ(engineCountOnce(recognizer, 2, anHourLater), 2);
    anHourLater();
    EXPECT_EQ(recognizer.engineCount(), 2);
    ASSERT_TRUE(recognizer.recognize(TextFixtures::mixedLines().image, {}).has_value());
}

// Nobody asks: the pool's own check frees the engines idle past the timeout, down to the kept ones.
TEST_F(TesseractRecognizerTest, IdleEnginesGoByThemselves) {
    const ManualClock clock;
    TesseractRecognizer recognizer({.workers = 2,
                                    .traditionalEngines = 1,
                                    .keptEngines = 1,
                                    .idleTimeout = std::chrono::milliseconds(60),
                                    .clock = clock.function()});
    // Two lines at once, one of them Chinese: every engine the limits allow.
    ASSERT_TRUE(recognizer.recognize(TextFixtures::mixedLines().image, {}).has_value());
    ASSERT_EQ(recognizer.engineCount(), 3);
    EXPECT_EQ(engineCountOnce(recognizer, 2, [&] { clock.advance(std::chrono::seconds(1)); }), 2);
}

TEST_F(TesseractRecognizerTest, AWarmUpAskedWhileKeptEnginesLoadIsNotLost) {
    // The launch loads the kept engines; a text capture's hot key soon after asks for them all.
    TesseractRecognizer recognizer({.workers = 3, .traditionalEngines = 1, .keptEngines = 1});
    recognizer.keepReady();
    recognizer.warmUp();
    EXPECT_EQ(engineCountOnce(recognizer, 4), 4);
}

TEST_F(TesseractRecognizerTest, AfterShutDownNoEngineIsLoadingOrKept) {
    // At exit Tesseract's data cache goes with its static objects: a warm-up still loading, or an
    // engine freed after that, reads freed memory.
    TesseractRecognizer recognizer({.workers = 2, .traditionalEngines = 1});
    recognizer.warmUp();
    recognizer.shutDown();
    EXPECT_EQ(recognizer.engineCount(), 0);

    // Work that runs on meanwhile still gets its text, and leaves no engine behind.
    const auto text = recognizer.recognize(TextFixtures::mixedLines().image, {});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->text, TextFixtures::mixedLines().expected);
    EXPECT_EQ(recognizer.engineCount(), 0);
}

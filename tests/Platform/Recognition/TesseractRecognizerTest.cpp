#include "Platform/Recognition/TesseractRecognizer.h"
#include "support/TextFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

}  // namespace

TEST_F(TesseractRecognizerTest, RemovesSpacesOnlyBetweenCjkCharacters) {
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
    // Loading takes seconds, many more on a busy machine or under a sanitizer: the deadline is generous.
    recognizer.warmUp();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (recognizer.engineCount() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(recognizer.engineCount(), 3);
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

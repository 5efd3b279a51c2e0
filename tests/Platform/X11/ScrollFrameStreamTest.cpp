#include "Platform/X11/ScrollFrameStream.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

QImage solid(QRgb colour) {
    QImage image(8, 4, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

// Frames from a script, one per grab; the last one repeats.
struct Script {
    std::optional<QImage> next() {
        const std::lock_guard lock(mutex);
        ++grabs;
        if (frames.empty()) return std::nullopt;
        QImage frame = frames.front();
        if (frames.size() > 1) frames.erase(frames.begin());
        return frame;
    }
    std::mutex mutex;
    std::vector<QImage> frames;
    std::atomic<int> grabs = 0;
};

}  // namespace

TEST(ScrollFrameStreamTest, TheRegionOriginSnapsToTheNearestWholePixel) {
    const struct {
        QRect monitor;
        QRectF normalized;
        QRect expected;
    } cases[] = {
        // 0.1 of a 2880-pixel-wide display (1440 points at scale 2) starts at pixel 288.
        {QRect(0, 0, 2880, 1800), QRectF(0.1, 0.25, 0.5, 0.5), QRect(288, 450, 100, 50)},
        // Half a pixel moves away from zero: 0.125 of 4 is 0.5 → 1.
        {QRect(1000, 0, 4, 4), QRectF(0.125, 0, 1, 1), QRect(1001, 0, 100, 50)},
        {QRect(0, 200, 3, 3), QRectF(0.5, 0.5, 0.5, 0.5), QRect(2, 202, 100, 50)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollFrameStream::regionPixelRect(c.monitor, c.normalized, QSize(100, 50)), c.expected);
    }
}

TEST(ScrollFrameStreamTest, UnchangedFramesAreDroppedAndOnlyTheNewestWaits) {
    Script script;
    script.frames = {solid(qRgb(10, 10, 10)), solid(qRgb(10, 10, 10)), solid(qRgb(20, 20, 20)),
                     solid(qRgb(30, 30, 30))};
    int announced = 0;
    {
        ScrollFrameStream stream([&] { return script.next(); }, 1);
        stream.start([&] { ++announced; }, [](const ScreenCaptureError&) { ADD_FAILURE(); });
        // The announcements reach this thread through its event loop: wait for them too, before the
        // stream (their context) goes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.grabs > 20 && announced >= 3; }, hangFence(5000)));
        // Nobody took a frame meanwhile: the slot holds the newest, once.
        const auto frame = stream.takeFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pixel(0, 0), qRgb(30, 30, 30));
        EXPECT_FALSE(stream.takeFrame());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 3);  // 10, 20, 30: the repeated frames said nothing
}

TEST(ScrollFrameStreamTest, AScreenThatCannotBeReadEndsTheStreamWithAnError) {
    Script script;
    std::optional<ScreenCaptureError> failure;
    ScrollFrameStream stream([&] { return script.next(); }, 1);
    stream.start([] {}, [&](const ScreenCaptureError& error) { failure = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, hangFence(5000)));
    EXPECT_EQ(failure->kind, ScreenCaptureError::Kind::captureFailed);
    // The failure is sent on the thread's way out; a stream going on would have grabbed again (every
    // millisecond) before the failure came through the event loop.
    EXPECT_EQ(script.grabs, 1);
}

/*
 * Feeds the accumulator frames cut from known pages and checks the update, height, offset, preview
 * and limit flag that come back. Frames go in one after another, since each is placed against what
 * is already held. The constructor takes a memory size, from which the byte budget and then the
 * row limit follow, so a test picks its limit through that argument. The throttling test also
 * passes its own clock.
 */
#include "Engine/Capture/ScrollAccumulator.h"

#include "Engine/Capture/ScrollStitching.h"
#include "ScrollTestFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using ScrollTestFrames::noise;
using Update = ScrollStitcher::Update;
using namespace std::chrono_literals;

// 64 bits wide, so that 64 * gib does not overflow as it would in int.
constexpr std::int64_t gib = std::int64_t(1) << 30;

// The time point is shared: the function from clock() holds the same pointer, so advance() is seen
// by an accumulator built earlier.
struct FakeClock {
    // Starts an hour on, so a default time point lies in the past and does not equal now.
    std::shared_ptr<std::chrono::steady_clock::time_point> now =
        std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::time_point{} + 1h);
    ScrollAccumulator::Clock clock() const {
        return [now = now] { return *now; };
    }
    void advance(std::chrono::milliseconds by) const { *now += by; }
};

TEST(ScrollAccumulatorTest, BudgetIsASixtyFourthOfMemoryBelowSixteenGiB) {
    struct Case {
        std::int64_t memory;
        std::int64_t budget;
    };
    // The division rounds down: one byte under 16 GiB gives 268435455, one less than the 256 MiB
    // at which the budget stays from there on.
    for (const Case c : {Case{4 * gib, 64 << 20}, Case{8 * gib, 128 << 20}, Case{16 * gib - 1, (16 * gib - 1) / 64},
                         Case{16 * gib, 256 << 20}, Case{64 * gib, 256 << 20}}) {
        EXPECT_EQ(ScrollAccumulator::byteBudget(c.memory), c.budget) << c.memory;
    }
    // 128 MiB over rows of 2000 * 4 bytes is 16777.2, rounded down.
    EXPECT_EQ(ScrollStitching::rowLimit(ScrollAccumulator::byteBudget(8 * gib), 2000), 16777);
    EXPECT_GT(ScrollAccumulator::physicalMemory(), 0);
}

TEST(ScrollAccumulatorTest, PreviewsAreThrottledAndHeldBackChangesComeLater) {
    const FakeClock time;
    ScrollAccumulator accumulator(8 * gib, time.clock());
    const QImage page = noise(320, 1200, 4);
    const QSizeF size(80, 400);
    const auto at = [&](int top) { return page.copy(0, top, 320, 300); };

    auto progress = accumulator.consume(at(0), size);
    EXPECT_EQ(progress.update, Update::added);
    ASSERT_TRUE(progress.preview);
    // The 320 by 300 picture is scaled by a quarter to fit the width of 80.
    EXPECT_EQ(progress.preview->size(), QSize(80, 75));

    time.advance(100ms);
    progress = accumulator.consume(at(100), size);
    EXPECT_EQ(progress.update, Update::added);
    EXPECT_FALSE(progress.preview);
    // Rows 100 to 399 came in, and the height grows even though the preview is held back.
    EXPECT_EQ(progress.height, 400);
    EXPECT_EQ(progress.offset, 100);

    // Hands out the held change without waiting for the clock, and only once: the second call
    // finds nothing.
    const auto held = accumulator.pendingPreview();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->size(), QSize(80, 100));
    EXPECT_FALSE(accumulator.pendingPreview());

    // Rows 50 to 349 are already held, so only the offset moves and there is nothing new to show,
    // however much time has passed.
    time.advance(500ms);
    progress = accumulator.consume(at(50), size);
    EXPECT_EQ(progress.update, Update::tracking);
    EXPECT_FALSE(progress.preview);
    EXPECT_EQ(progress.offset, 50);

    // A new preview size alone is a change worth showing.
    progress = accumulator.consume(at(50), QSizeF(40, 400));
    EXPECT_EQ(progress.update, Update::stationary);
    ASSERT_TRUE(progress.preview);
    EXPECT_EQ(progress.preview->size(), QSize(40, 50));
}

TEST(ScrollAccumulatorTest, NearLimitFromNinetyPercentOfTheRowLimit) {
    // Budget 320 × 4 × 1000 bytes: 1000 rows of 320 pixels.
    ScrollAccumulator accumulator(std::int64_t(320) * 4 * 1000 * 64);
    const QImage page = noise(320, 1200, 4);
    EXPECT_FALSE(accumulator.consume(page.copy(0, 0, 320, 400), {}).nearLimit);
    // Ends at row 699, still below 900.
    EXPECT_FALSE(accumulator.consume(page.copy(0, 299, 320, 400), {}).nearLimit);
    // 500 + 400 is exactly 900 of 1000 rows, so the boundary itself counts as near.
    const auto progress = accumulator.consume(page.copy(0, 500, 320, 400), {});
    EXPECT_EQ(progress.height, 900);
    EXPECT_TRUE(progress.nearLimit);
}

TEST(ScrollAccumulatorTest, UnplaceableFirstFrameLeavesNothing) {
    // The limit is 100 rows, one fewer than the frame has.
    ScrollAccumulator accumulator(std::int64_t(320) * 4 * 100 * 64);
    const auto progress = accumulator.consume(noise(320, 101, 1), QSizeF(80, 80));
    EXPECT_EQ(progress.update, Update::limit);
    EXPECT_EQ(progress.height, 0);
    EXPECT_FALSE(progress.nearLimit);
    EXPECT_EQ(progress.offset, 0);
    EXPECT_FALSE(progress.preview);
    EXPECT_FALSE(accumulator.finalImage());
}

// A scripted scroll over a page with a fixed header and footer: up from the middle, down to the end
// with a jump back up past three quarters of the view and a jump forward out of reach, then back.
TEST(ScrollAccumulatorTest, ScriptedScrollRebuildsThePageExactly) {
    const ScrollTestFrames::Page page;
    const int view = page.viewHeight();
    std::vector<int> script;
    for (int top = 420; top > 0; top -= 37) script.push_back(top);
    script.push_back(0);
    for (int top = 0; top < 600; top += 45) script.push_back(top);
    script.push_back(600);
    script.push_back(600 - view * 4 / 5);  // back inside, past three quarters of the view
    script.push_back(600);
    // A view starting at 600 + view shares no row with the one at 600, so it cannot be placed; 610
    // overlaps again.
    script.push_back(std::min(page.lastTop(), 600 + view));  // beyond anything captured
    script.push_back(610);
    for (int top = 610; top < page.lastTop(); top += 52) script.push_back(top);
    script.push_back(page.lastTop());
    script.push_back(page.lastTop() - 3);

    // Driven from a worker thread, as the capture does.
    ScrollAccumulator accumulator(16 * gib);
    std::vector<Update> updates;
    // The join comes before the updates are read, so they need no lock.
    std::thread([&] {
        for (const int top : script) updates.push_back(accumulator.consume(page.frameAt(top), QSizeF(100, 300)).update);
    }).join();

    EXPECT_EQ(std::ranges::count(updates, Update::seeking), 1);
    // There is one update for each script entry, so an index in the script is also the index of
    // its update.
    EXPECT_EQ(updates[std::size_t(std::ranges::find(script, 600 - view * 4 / 5) - script.begin())], Update::tracking);
    const auto image = accumulator.finalImage();
    ASSERT_TRUE(image);
    // Compares every pixel, so a seam, a lost row or a repeated one would fail.
    EXPECT_EQ(*image, page.whole());
}

}  // namespace

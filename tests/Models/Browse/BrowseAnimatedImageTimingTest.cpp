/*
 * Checks which frame of a looping animation is due after a given time, including when fewer
 * durations than frames are supplied.
 */
#include "Models/Browse/BrowseAnimatedImage.h"

#include <gtest/gtest.h>

namespace {

// The frames are never looked at; only their number and the durations matter.
BrowseAnimatedImage animation(int frames, std::vector<double> durations) {
    return BrowseAnimatedImage(std::vector<QImage>(size_t(frames), QImage(2, 2, QImage::Format_ARGB32)),
                               std::move(durations));
}

}  // namespace

TEST(BrowseAnimatedImageTimingTest, FrameDueAtAnElapsedTime) {
    struct Case {
        int frames;
        std::vector<double> durations;
        double elapsed;
        int frame;
    };
    // With 0.05, 0.05 and 0.2 the frames end at 0.05, 0.10 and 0.30, so 0.31 wraps round to 0.01
    // and shows frame 0.
    const Case cases[] = {
        {3, {0.05, 0.05, 0.2}, 0.07, 1},
        {3, {0.05, 0.05, 0.2}, 0.31, 0},
        {3, {0.05, 0.05, 0.2}, 0.29, 2},
        // Frames past the listed durations last 0.1 s and the loop includes them.
        {3, {0.2}, 0.25, 1},
        {3, {0.2}, 0.35, 2},
        {3, {0.2}, 0.41, 0},
        {1, {}, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(animation(c.frames, c.durations).frameIndex(c.elapsed), c.frame) << c.elapsed;
    }
    EXPECT_DOUBLE_EQ(animation(3, {0.2}).totalDuration, 0.4);
}

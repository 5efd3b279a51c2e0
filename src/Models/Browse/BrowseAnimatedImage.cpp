#include "Models/Browse/BrowseAnimatedImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double minimumLoop = 0.05;
constexpr double missingDuration = 0.1;

}  // namespace

BrowseAnimatedImage::BrowseAnimatedImage(std::vector<QImage> frames_, std::vector<double> durations_)
    : frames(std::move(frames_)), durations(std::move(durations_)) {
    // Frames past the listed durations show for 0.1 s each, so the loop counts them too.
    double sum = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) sum += i < durations.size() ? durations[i] : missingDuration;
    totalDuration = std::max(sum, minimumLoop);
}

int BrowseAnimatedImage::frameIndex(double elapsed) const {
    if (frames.empty()) return 0;
    // fmod keeps the sign of the elapsed time: a negative time stays below every running sum.
    const double t = std::fmod(elapsed, totalDuration);
    double sum = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        sum += i < durations.size() ? durations[i] : missingDuration;
        if (sum > t) return int(i);
    }
    return int(frames.size()) - 1;
}

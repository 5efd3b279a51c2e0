#pragma once

#include <QImage>

#include <vector>

// The decoded frames of an animated GIF and how long each is shown, in seconds.
struct BrowseAnimatedImage {
    std::vector<QImage> frames;
    std::vector<double> durations;
    double totalDuration = 0.05;  // one loop, never below 0.05

    BrowseAnimatedImage(std::vector<QImage> frames, std::vector<double> durations);

    // The frame shown `elapsed` seconds after playback began.
    int frameIndex(double elapsed) const;
};

// One 1920-wide scroll frame through the stitcher: squeeze to 72 columns, row signatures, matching and
// placement (appending its new rows when it adds any). Budget per frame: 10 ms (15 frames a second
// with room to spare). Every case times ScrollStitching::append alone on frames prepared beforehand:
//   Tracking        frame inside the captured area, matched against the current frame only;
//   Adding          frame 40 rows below the bottom edge: match, confirmation, copying the new rows;
//   LostAtRowLimit  the long image at its row limit (256 MiB budget: 34952 rows, 63 checkpoints half a view apart) and
//                   the stitcher lost: a frame found nowhere is matched against every candidate, and
//                   a frame from the middle is placed after the same full search.
#include "Engine/ImageIOHelper.h"
#include "Engine/Capture/ScrollStitching.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;
constexpr std::int64_t budget = std::int64_t(256) << 20;

QImage noise(int width, int height, std::uint64_t seed) {
    QImage image = *ImageIOHelper::makeImage(width, height);
    std::uint64_t state = seed * 0x9e3779b97f4a7c15ULL + 1;
    for (int y = 0; y < height; ++y) {
        auto* p = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            p[x] = std::uint32_t(state) | 0xff000000U;  // alpha is the fourth byte
        }
    }
    return image;
}

QImage rows(const QImage& page, int top) { return page.copy(0, top, frameWidth, frameHeight); }

ScrollStitcher started(const QImage& first) {
    ScrollStitcher stitcher;
    stitcher.byteBudget = budget;
    ScrollStitching::append(stitcher, first);
    return stitcher;
}

void Tracking(benchmark::State& state) {
    const QImage page = noise(frameWidth, 2 * frameHeight, 1);
    auto stitcher = started(rows(page, 0));
    ScrollStitching::append(stitcher, rows(page, 400));
    const QImage frames[] = {rows(page, 300), rows(page, 350)};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ScrollStitching::append(stitcher, frames[i++ % 2]));
}
BENCHMARK(Tracking)->Unit(benchmark::kMillisecond);

void Adding(benchmark::State& state) {
    constexpr int steps = 100;
    const QImage page = noise(frameWidth, frameHeight + 40 * steps, 2);
    std::vector<QImage> frames;
    for (int i = 0; i <= steps; ++i) frames.push_back(rows(page, 40 * i));
    auto stitcher = started(frames[0]);
    int next = 1;
    for (auto _ : state) {
        if (next > steps) {
            state.PauseTiming();
            stitcher = started(frames[0]);
            next = 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ScrollStitching::append(stitcher, frames[std::size_t(next++)]));
    }
}
BENCHMARK(Adding)->Unit(benchmark::kMillisecond);

void LostAtRowLimit(benchmark::State& state, bool placeable) {
    const int limit = ScrollStitching::rowLimit(budget, frameWidth);
    const QImage page = noise(frameWidth, limit, 3);
    auto stitcher = started(rows(page, 0));
    for (int top = frameHeight / 2; top + frameHeight <= limit; top += frameHeight / 2)
        ScrollStitching::append(stitcher, rows(page, top));
    ScrollStitching::append(stitcher, rows(page, limit - frameHeight));
    const QImage frame = placeable ? rows(page, limit / 2 + 123) : noise(frameWidth, frameHeight, 4);
    state.counters["rows"] = stitcher.height;
    state.counters["checkpoints"] = double(stitcher.checkpoints.size());
    for (auto _ : state) {
        stitcher.lost = true;
        benchmark::DoNotOptimize(ScrollStitching::append(stitcher, frame));
    }
}
BENCHMARK_CAPTURE(LostAtRowLimit, FoundNowhere, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LostAtRowLimit, PlacedInTheMiddle, true)->Unit(benchmark::kMillisecond);

}  // namespace

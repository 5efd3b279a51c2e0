/*
 * Feeds the frames of one scrolling capture to the stitcher and decides when a new preview is
 * drawn. Each consumed frame is appended first, a changed stitcher revision marks the preview as
 * out of date, and a render follows only when the interval since the last one has passed. A
 * preview held back stays marked until a later frame or a request for the pending one draws it.
 */
#include "Engine/Capture/ScrollAccumulator.h"

#include "Engine/Capture/ScrollStitching.h"

#include <unistd.h>

#include <cmath>

namespace {

constexpr std::int64_t largeMachine = std::int64_t(16) << 30;
constexpr std::int64_t largeBudget = std::int64_t(256) << 20;
constexpr auto previewInterval = std::chrono::milliseconds(200);

}  // namespace

// Both rules meet at the threshold, as 16 GiB / 64 is 256 MiB; a machine with 8 GiB gets 128 MiB.
std::int64_t ScrollAccumulator::byteBudget(std::int64_t physicalMemory) {
    return physicalMemory < largeMachine ? physicalMemory / 64 : largeBudget;
}

std::int64_t ScrollAccumulator::physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return std::int64_t(pages) * std::int64_t(pageSize);
}

// Setting the last preview one second back, beyond the interval, lets the first frame draw at
// once.
ScrollAccumulator::ScrollAccumulator(std::int64_t physicalMemory, Clock clock)
    : clock(std::move(clock)), lastPreview(this->clock() - std::chrono::seconds(1)) {
    stitcher.byteBudget = byteBudget(physicalMemory);
}

ScrollAccumulator::Progress ScrollAccumulator::consume(const QImage& frame, QSizeF previewSize) {
    if (previewSize != this->previewSize) {
        dirty = true;
        this->previewSize = previewSize;
        ScrollStitching::setPreviewWidth(stitcher, int(std::ceil(previewSize.width())));
    }
    Progress progress;
    progress.update = ScrollStitching::append(stitcher, frame);
    if (stitcher.revision != renderedRevision) {
        renderedRevision = stitcher.revision;
        dirty = true;
    }
    const auto now = clock();
    if (dirty && now - lastPreview >= previewInterval) {
        lastPreview = now;
        dirty = false;
        progress.preview = ScrollStitching::render(stitcher, previewSize);
    }
    progress.height = stitcher.height;
    progress.nearLimit =
        stitcher.width >= 1 && std::int64_t(stitcher.height) * 10 >=
                                   std::int64_t(ScrollStitching::rowLimit(stitcher.byteBudget, stitcher.width)) * 9;
    // Origins turn negative after scrolling up: current at -50 and top at -200 give row 150.
    progress.offset = (stitcher.current ? stitcher.current->origin : 0) - (stitcher.top ? stitcher.top->origin : 0);
    return progress;
}

std::optional<QImage> ScrollAccumulator::pendingPreview() {
    if (!dirty) return std::nullopt;
    dirty = false;
    return ScrollStitching::render(stitcher, previewSize);
}

std::optional<QImage> ScrollAccumulator::finalImage() const { return ScrollStitching::render(stitcher, std::nullopt); }

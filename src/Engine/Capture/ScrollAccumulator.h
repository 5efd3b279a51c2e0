#pragma once

#include "Models/Capture/ScrollStitcher.h"

#include <QImage>
#include <QSizeF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// Owns the long image of one scrolling capture. Not thread-bound: the capture's frame worker drives
// it, one call at a time, off the GUI thread.
class ScrollAccumulator {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Progress {
        ScrollStitcher::Update update = ScrollStitcher::Update::seeking;
        int height = 0;
        bool nearLimit = false;
        // None when no preview was rendered for this frame; the previous one stays valid.
        std::optional<QImage> preview;
        // Long-image row of the latest placed frame's top row.
        int offset = 0;
    };

    // 1/64 of the machine's memory below 16 GiB, else 256 MiB.
    static std::int64_t byteBudget(std::int64_t physicalMemory);
    static std::int64_t physicalMemory();

    explicit ScrollAccumulator(std::int64_t physicalMemory = ScrollAccumulator::physicalMemory(),
                               Clock clock = &std::chrono::steady_clock::now);

    Progress consume(const QImage& frame, QSizeF previewSize);
    // The preview the throttle held back, if any.
    std::optional<QImage> pendingPreview();
    std::optional<QImage> finalImage() const;

private:
    Clock clock;
    ScrollStitcher stitcher;
    std::chrono::steady_clock::time_point lastPreview;
    std::uint64_t renderedRevision = 0;
    bool dirty = false;
    QSizeF previewSize{0, 0};
};

#pragma once

#include "Models/Capture/ScrollRows.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The long image of one scrolling capture as strips of rows, and where its frames lie.
struct ScrollStitcher {
    enum class Update { added, tracking, stationary, seeking, limit };

    struct Position {
        // Long-image row of the frame's top row, counted from the first frame's top row.
        int origin = 0;
        // Shared: the same frame is often current, an edge and a checkpoint at once.
        std::shared_ptr<const ScrollRows> rows;
    };

    std::optional<Position> current;
    std::optional<Position> top;
    std::optional<Position> bottom;
    std::vector<Position> checkpoints;
    bool lost = false;
    std::vector<QImage> pieces;
    // A downscaled copy of each strip, made when the strip is made, so previews never rescale the
    // full-size strips. Empty while `previewWidth` is 0.
    std::vector<QImage> previewPieces;
    int previewWidth = 0;
    int width = 0;
    int viewportHeight = 0;
    int height = 0;
    // Frame rows that the edge frames' own strips hold: [0, topStripEnd) of the top frame starts the
    // long image, [bottomStripStart, viewportHeight) of the bottom frame ends it.
    int topStripEnd = 0;
    int bottomStripStart = 0;
    // Moves on whenever the strips change.
    std::uint64_t revision = 0;
    std::int64_t byteBudget = 0;
};

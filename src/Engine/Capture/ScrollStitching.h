#pragma once

#include "Models/Capture/ScrollStitcher.h"

#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <optional>

// Places scroll frames in a long image and composites it; all state lives in the ScrollStitcher.
namespace ScrollStitching {

constexpr int maximumRows = 65500;

// Rows the budget holds at 4 bytes a pixel, never above maximumRows; 0 for a width below 1.
int rowLimit(std::int64_t byteBudget, int width);

ScrollStitcher::Update append(ScrollStitcher& stitcher, const QImage& frame);

// Downscaled to fit maxSize (never enlarged); full size without one. None while empty.
std::optional<QImage> render(const ScrollStitcher& stitcher, std::optional<QSizeF> maxSize);

// Width of the preview copies kept beside the strips; rebuilds them when it changes.
void setPreviewWidth(ScrollStitcher& stitcher, int previewWidth);

// Row of the edge frame at which new rows take over: the middle of the overlap, moved into the seams.
int seamCut(int viewportHeight, int delta, int seamFirst, int seamLast);

// Drops `removing` rows at one edge and puts `strip` there; false, with nothing changed, when the
// strips hold too few rows or a copy fails.
bool replaceEdge(ScrollStitcher& stitcher, bool above, int removing, const QImage& strip);

// An image of its own holding rows [first, end) of `image`; the image itself for all its rows.
std::optional<QImage> copyRows(const QImage& image, int first, int end);

}  // namespace ScrollStitching

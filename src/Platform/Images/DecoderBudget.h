#pragma once

#include <QImageReader>

#include <QtGlobal>

#include <algorithm>

// One budget for every image that is decoded from outside data, checked against the size the
// header declares before any pixel is decoded. 128 Mi pixels (512 MiB as RGBA) admits a 1920×60000
// scrolling capture and a 100-megapixel photo, and keeps a small hostile file from asking for
// gigabytes.
namespace DecoderBudget {

inline constexpr qint64 maxPixels = qint64(1) << 27;
inline constexpr qint64 maxSide = qint64(1) << 20;

// Qt's own reader limit is the second fence: the budget at 8 bytes a pixel, the widest format a Qt
// reader hands out (16 bits per channel, RGBA).
inline constexpr int qtAllocationLimitMegabytes = int(maxPixels * 8 / (1024 * 1024));

// The largest file read for decoding: the raw form of the largest image inside the budget.
inline constexpr qint64 maxFileBytes = maxPixels * 8;

// Within the budget, and within Qt's allocation limit as RGBA when one is set.
inline bool allows(qint64 width, qint64 height) {
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || width * height > maxPixels) return false;
    const qint64 limitMegabytes = std::max(0, QImageReader::allocationLimit());
    return limitMegabytes == 0 || width * height * 4 <= limitMegabytes * 1024 * 1024;
}

}  // namespace DecoderBudget

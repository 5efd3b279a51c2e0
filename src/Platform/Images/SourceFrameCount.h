#pragma once

#include <QString>

// How many frames or pages an image file holds (animation frames, TIFF pages, HEIF images or
// sequence frames), so that a single-image save never replaces a file that holds more.
namespace SourceFrameCount {
// 1 for a still image and for a file that cannot be read.
int count(const QString& path);
}  // namespace SourceFrameCount

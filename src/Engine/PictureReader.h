#pragma once

#include "Engine/ImageIOError.h"
#include "Models/LoadedPicture.h"
#include "Platform/Images/JpegScaledReader.h"

#include <QString>

#include <expected>
#include <optional>

// Reads picture files for the modes that keep a reduced working copy and go back to the file for the
// full pixels, through the same readers, formats and decode budget as ImageIOHelper::loadImage.
// Safe on any thread.
namespace PictureReader {

// The picture at most `maxEdge` pixels on its longer side (never enlarged; none: every pixel), upright
// and in the bitmap convention. A JPEG is decoded at the smallest DCT scale that covers the size, other
// formats through their reader's scaled size where it has one.
std::expected<LoadedPicture, ImageIOError> read(const QString& path, std::optional<int> maxEdge);

// The rows of a JPEG file that read() would give unchanged (stored upright, in sRGB or without a
// profile), at full size, a few at a time; none for any other file.
std::optional<JpegScaledReader::Rows> readRows(const QString& path);

}  // namespace PictureReader

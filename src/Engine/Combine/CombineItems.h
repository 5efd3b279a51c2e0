#pragma once

#include "Models/Combine/CombineItem.h"
#include "Models/LoadedPicture.h"
#include "Platform/Images/JpegScaledReader.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace CombineItems {

inline constexpr double thumbnailMaxEdge = 800;

// A new list entry, unturned and unmirrored. Without a name: the file's name, else the generic
// picture name; without a thumbnail: one with a long edge of at most 800 pixels.
CombineItem make(const QUuid& id, const std::optional<QUrl>& sourceURL, const std::optional<QString>& name,
                 const QImage& image, const std::optional<QImage>& thumbnail = std::nullopt);

// A new list entry for a file's picture read with a working copy (PictureReader): the working copy
// makes the thumbnail; the full pixels stay in the file unless the copy already holds all of them.
CombineItem fromFile(const QUuid& id, const QUrl& sourceURL, const LoadedPicture& picture);

// The full picture of an entry for the output, at about `drawnSize` (empty: every pixel), upright and
// unturned: the one in memory, else read from its file; the thumbnail when the file cannot be read
// any more. Safe on any thread.
QImage fullPicture(const CombineItem& item, QSizeF drawnSize);

// The rows of fullPicture() at every pixel, a few at a time, for an entry whose picture is a JPEG
// file that decodes to them unchanged; none otherwise (fullPicture() gives it). Safe on any thread.
std::optional<JpegScaledReader::Rows> fullPictureRows(const CombineItem& item);

// The preview's pixels for a picture drawn at `drawnSize`: `current` while its size is about right
// (no smaller, at most twice as large), else `oriented` scaled once to a little above that size, so
// a small change of the layout redraws from the same pixels. Never larger than `oriented`.
QImage previewPixels(const QImage& oriented, const QImage& current, QSizeF drawnSize);

}  // namespace CombineItems

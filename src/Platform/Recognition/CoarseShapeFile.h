#pragma once

#include "Platform/Recognition/CoarseShape.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The coarse shapes of a font's glyphs kept in a file between runs: working them out draws thousands
// of glyphs, and Qt keeps a font's files in memory on the drawing thread meanwhile. The file is
// stored under a key that tells what the shapes were worked out from (the renderer, the font), and
// checked whole on reading.
namespace CoarseShapeFile {

// The `count` shapes stored in the file under `key`; nullopt when the file is missing, unreadable,
// damaged or holds shapes of another key or count (they are then worked out anew).
std::optional<std::vector<CoarseShape>> read(const QString& path, const QByteArray& key, qsizetype count);

// Stores the shapes under the key, replacing the file whole or not at all; false when it could not.
bool write(const QString& path, const QByteArray& key, const std::vector<CoarseShape>& shapes);

}  // namespace CoarseShapeFile

#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The files behind an image drag: each drag writes the image as a lossless PNG into a private
// folder ("KorvaneDragOut", mode 0700, under the per-user runtime directory) and carries only its
// file URL. The folder keeps the 24 newest entries.
namespace ImageDragOutFiles {

inline constexpr int keptEntries = 24;

// Base name from a suggested name: extension dropped, path/shell characters replaced by "_",
// trimmed, "Korvane" when nothing is left.
QString sanitizedBaseName(const QString& suggestedName);
// "<base>_<ms>.png", the base shortened at a character boundary so the name fits 255 bytes.
QString fileName(const QString& suggestedName, qint64 millisecondsSinceEpoch);

// The private folder, created (0700, owned by us) when missing; none when it cannot be made safe.
std::optional<QString> folder();
// Cuts the folder to its `keep` newest entries (oldest removed first; unreadable dates oldest).
void prune(const QString& folderPath, int keep = keptEntries);
// Writes the PNG atomically and returns its path; none on any failure.
std::optional<QString> writeLosslessPNG(const QImage& image, const QString& suggestedName);

}  // namespace ImageDragOutFiles

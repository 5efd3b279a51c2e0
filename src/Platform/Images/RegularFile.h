#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads whole files that are plain files on disk. A FIFO, device or socket (also behind a link) is
// refused before it is opened for reading, so it can neither block nor feed bytes without end.
namespace RegularFile {

// Whether the path names a regular file (links followed).
bool isRegular(const QString& path);

// The file's bytes, at most the size it had when opened: a file that grows meanwhile is read only
// that far, one that shrinks gives what is left. None for anything but a regular file, a file
// larger than maxBytes, or a read error.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

// The first and last bytes of a regular file (each at most the given count; they overlap in a small
// file), without reading what lies between. None for anything but a regular file or a read error.
struct Ends {
    QByteArray head;
    QByteArray tail;
    qint64 size = 0;
};
std::optional<Ends> readEnds(const QString& path, qint64 headBytes, qint64 tailBytes);

}  // namespace RegularFile

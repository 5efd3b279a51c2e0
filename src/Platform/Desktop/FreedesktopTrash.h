#pragma once

#include <QString>

#include <expected>

// Moves a file into a real freedesktop Trash: the home Trash or the top-directory Trash of the file's
// own volume. Qt 6.4's QFile::moveToTrash, when neither can be made, moves the file into files/ and
// info/ under the working directory and reports success; so the Trash it will choose is worked out
// and checked first, and where the file landed is checked after.
namespace FreedesktopTrash {

// The Trash folder the file would go to, made (with files/ and info/) when missing, or the localised
// reason why it cannot take the file: none can be made, it is not writable, or it lies on another
// volume than the file.
std::expected<QString, QString> destinationFor(const QString& path);

// The file's new path inside the Trash, or the localised reason; the file stays where it was unless
// it reached that Trash.
std::expected<QString, QString> moveToTrash(const QString& path);

}  // namespace FreedesktopTrash

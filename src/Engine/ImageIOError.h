#pragma once

#include <QString>

// Errors of loading and saving images. The file payload is the full path; descriptions name only
// its last component.
struct ImageIOError {
    enum class Kind { unreadableFile, writeFailed, unsupportedFormat, encodingFailed };

    Kind kind = Kind::encodingFailed;
    QString filePath;

    static ImageIOError unreadableFile(const QString& path) { return {Kind::unreadableFile, path}; }
    static ImageIOError writeFailed(const QString& path) { return {Kind::writeFailed, path}; }
    static ImageIOError unsupportedFormat() { return {Kind::unsupportedFormat, {}}; }
    static ImageIOError encodingFailed() { return {Kind::encodingFailed, {}}; }

    QString localizedDescription() const;

    friend bool operator==(const ImageIOError&, const ImageIOError&) = default;
};

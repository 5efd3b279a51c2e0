#pragma once

#include <QString>

// Errors of loading and saving images. The file payload is the full path; descriptions name only
// its last component.
struct ImageIOError {
    enum class Kind { unreadableFile, writeFailed, unsupportedFormat, encodingFailed };

    Kind kind = Kind::encodingFailed;
    QString filePath;
    QString reason;  // why a write failed, in the interface language; may be empty

    // The interface's words for a failed write's errno (no permission, no space, a read-only disk),
    // or the writer's own text for anything else.
    static QString writeFailureReason(int error, const QString& otherwise);

    static ImageIOError unreadableFile(const QString& path) { return {Kind::unreadableFile, path, {}}; }
    static ImageIOError writeFailed(const QString& path, const QString& reason = {}) {
        return {Kind::writeFailed, path, reason};
    }
    static ImageIOError unsupportedFormat() { return {Kind::unsupportedFormat, {}, {}}; }
    static ImageIOError encodingFailed() { return {Kind::encodingFailed, {}, {}}; }

    QString localizedDescription() const;

    friend bool operator==(const ImageIOError&, const ImageIOError&) = default;
};

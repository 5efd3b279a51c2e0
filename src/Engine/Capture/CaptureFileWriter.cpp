#include "Engine/Capture/CaptureFileWriter.h"

#include "Engine/ImageExportEngine.h"
#include "Models/Capture/CaptureFilenameTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>

namespace CaptureFileWriter {
namespace {

// Another writer may take the chosen name between the check and the rename: pick again a few times.
constexpr int nameAttempts = 8;

}  // namespace

std::expected<QString, ImageIOError> save(const Request& request) {
    errno = 0;
    if (!QDir().mkpath(request.directory)) {
        return std::unexpected(
            ImageIOError::writeFailed(request.directory, ImageIOError::writeFailureReason(errno, {})));
    }
    const auto encoded = ImageExportEngine::encode(request.image, request.options);
    if (!encoded) return std::unexpected(encoded.error());

    QTemporaryFile temporary(request.directory + QStringLiteral("/.korvane-capture-XXXXXX"));
    errno = 0;
    if (!temporary.open() || temporary.write(encoded->data) != encoded->data.size() || !temporary.flush()) {
        // Said with its reason (a full disk, a read-only one, no permission): the person can act on it.
        return std::unexpected(ImageIOError::writeFailed(
            request.directory, ImageIOError::writeFailureReason(errno, temporary.errorString())));
    }
    // A new file gets the usual mode, not the private one of a temporary file.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString destination = CaptureFilenameTemplate::resolveUniqueURL(
            request.directory, request.filenameTemplate, request.date, request.image.width(), request.image.height(),
            request.appName, request.options.format);
        // Qt renames without replacing (renameat2 with RENAME_NOREPLACE, or link and unlink).
        if (temporary.rename(destination)) {
            temporary.setAutoRemove(false);
            return destination;
        }
        if (!QFile::exists(destination)) break;
    }
    return std::unexpected(ImageIOError::writeFailed(request.directory, temporary.errorString()));
}

}  // namespace CaptureFileWriter

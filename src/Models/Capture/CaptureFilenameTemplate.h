#pragma once

#include "Models/ExportFormat.h"
#include "Models/Capture/FilenamePlaceholderToken.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// Names of saved captures, rendered from a user-editable template.
namespace CaptureFilenameTemplate {

inline constexpr const char* defaultTemplate = "Korvane_{yyyy}-{MM}-{dd}_{HH}-{mm}-{ss}";
// Longest file name the file systems we write to accept, in bytes.
inline constexpr int maxFileNameBytes = 255;

// The eleven offered placeholders; labels follow the language in force on first use.
const QList<FilenamePlaceholderToken>& allPlaceholders();

// A safe file name (with ".extension" when one is given). Never fails.
QString renderFileName(const QString& templateText, const QDateTime& date, const QTimeZone& timeZone, int width,
                       int height, const std::optional<QString>& appName, int sequenceNumber,
                       const QString& fileExtension);

// The path of a file in `directory` that does not exist yet, named in the local time zone.
QString resolveUniqueURL(const QString& directory, const QString& templateText, const QDateTime& date, int width,
                         int height, const std::optional<QString>& appName, ExportFormat format);

}  // namespace CaptureFilenameTemplate

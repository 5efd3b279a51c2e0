#pragma once

#include "Engine/ImageIOError.h"
#include "Models/ExportOptions.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <expected>
#include <optional>

// Writes a capture into the save folder under the file-name template. Safe on any thread.
namespace CaptureFileWriter {

struct Request {
    QImage image;
    QString directory;
    QString filenameTemplate;
    std::optional<QString> appName;
    ExportOptions options;
    QDateTime date;
};

// Creates the folder, picks a name no file has yet, encodes with the export options and writes the
// file so that it appears whole or not at all and never replaces another file. Gives the new path.
std::expected<QString, ImageIOError> save(const Request& request);

}  // namespace CaptureFileWriter

#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// What a presenter hands the export sheet: the texts, where the save panel opens, the size shown,
// how to render the image (called when the pixels are needed) and who hears of a finished export.
struct ExportSheetRequest {
    QString title;
    QString defaultFileName;
    QString defaultDirectory;
    QSize imageDimensions;
    std::function<std::optional<QImage>()> renderImage;
    std::function<void(const QString&)> onExported;
};

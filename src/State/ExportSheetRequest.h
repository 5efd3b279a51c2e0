#pragma once

#include "Engine/ImageIOError.h"
#include "Models/EncodedImageResult.h"
#include "Models/ExportOptions.h"

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <expected>
#include <functional>
#include <optional>

// What a presenter hands the export sheet: the texts, where the save panel opens, the size shown,
// how to render the image (called on a worker when the pixels are needed, so it holds copies of what
// it reads) and who hears of a finished export.
struct ExportSheetRequest {
    QString title;
    QString defaultFileName;
    QString defaultDirectory;
    QSize imageDimensions;
    std::function<std::optional<QImage>()> renderImage;
    std::function<void(const QString&)> onExported;
    // For an output that can be drawn and encoded a band at a time: encodes it so in the formats
    // BandEncoder takes, without the whole picture in memory; renderImage serves the others and
    // copying. The file goes to `out` as it is made, so it is never held whole. Called off the
    // interface thread; once `stop` is set the output is no longer wanted and the encoding may end
    // early with an error (a large output takes seconds).
    std::function<std::expected<EncodedImageResult, ImageIOError>(const ExportOptions&, const std::atomic_bool& stop,
                                                                  QIODevice& out)>
        encodeInBands;
    // Whether that output may have see-through pixels, known without drawing it.
    bool mayBeTranslucent = false;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The outcome of one encoding.
struct EncodedImageResult {
    QByteArray data;                          // the finished file
    std::optional<qint64> baselineByteCount;  // lossless PNG size, only when palette compression was tried
    bool usedPngQuant = false;                // the palette-compressed bytes were kept
    std::optional<QString> note;              // a localised remark for the export sheet
    // The file's size when `data` does not hold it: written straight to a file or only counted.
    std::optional<qint64> fileByteCount;

    qint64 fileSize() const { return fileByteCount.value_or(data.size()); }
};

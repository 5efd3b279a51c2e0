#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the picture information card shows about one file; the camera texts come preformatted.
struct BrowseImageMetadata {
    int pixelWidth = 0;  // orientation applied
    int pixelHeight = 0;
    qint64 fileSize = 0;
    QString formatName;  // upper case: JPEG, PNG…
    std::optional<QString> colorProfile;
    std::optional<int> bitDepth;
    bool hasAlpha = false;
    bool isAnimated = false;  // a GIF of two or more frames
    int frameCount = 1;
    QDateTime createdDate;
    QDateTime modifiedDate;
    std::optional<QString> cameraModel;
    std::optional<QString> lensModel;
    std::optional<QString> focalLength;
    std::optional<QString> aperture;
    std::optional<QString> shutterSpeed;
    std::optional<QString> iso;
    std::optional<QString> dateTimeOriginal;

    // The card shows its camera section only then; a present empty text counts.
    bool hasExifDetails() const {
        return cameraModel || lensModel || focalLength || aperture || shutterSpeed || iso || dateTimeOriginal;
    }

    friend bool operator==(const BrowseImageMetadata&, const BrowseImageMetadata&) = default;
};

#pragma once

#include <QSize>
#include <QString>

#include <optional>

// What an image file's header says, without decoding pixels: the real format (by content, never by
// name), the stored size (before any EXIF orientation), whether it has alpha, bits per sample and
// how many images it holds. Only the formats our decoders accept are recognised.
struct ImageHeaderInfo {
    QString formatName;  // upper case: JPEG, PNG, GIF, BMP, TIFF, WEBP, TGA, AVIF, HEIC, JXL, ASTC
    QSize size;          // invalid when the header does not tell
    std::optional<bool> hasAlpha;
    std::optional<int> bitDepth;
    int frameCount = 1;
    // Set when the header itself says how the picture is turned (JPEG XL), which then counts over
    // any EXIF orientation.
    std::optional<int> orientation;

    // None when no decoder of ours takes the file (or it cannot be read).
    static std::optional<ImageHeaderInfo> read(const QString& path);
};

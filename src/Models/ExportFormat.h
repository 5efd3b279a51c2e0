#pragma once

#include "Models/EnumTraits.h"

#include <QString>

#include <optional>

// The formats the export encoder writes; raw values are shown as they are and persisted.
enum class ExportFormat { png, jpeg, webp, avif, heic, tiff };

template <>
struct EnumTraits<ExportFormat> {
    static constexpr std::array cases{
        std::pair{ExportFormat::png, "PNG"},   std::pair{ExportFormat::jpeg, "JPEG"},
        std::pair{ExportFormat::webp, "WebP"}, std::pair{ExportFormat::avif, "AVIF"},
        std::pair{ExportFormat::heic, "HEIC"}, std::pair{ExportFormat::tiff, "TIFF"},
    };
};

namespace ExportFormats {

QString fileExtension(ExportFormat format);  // png, jpg, webp, avif, heic, tiff
QString mimeType(ExportFormat format);
bool supportsAlpha(ExportFormat format);    // all but JPEG
bool supportsQuality(ExportFormat format);  // JPEG, WebP, AVIF, HEIC

// Case-insensitive: png, jpg/jpeg, webp, avif, heic/heif, tif/tiff; anything else gives none.
std::optional<ExportFormat> fromFileExtension(const QString& extension);

}  // namespace ExportFormats

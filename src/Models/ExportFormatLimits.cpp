/*
 * Looks up the side limit of a format and turns an oversized picture into a localised message.
 */
#include "Models/ExportFormatLimits.h"

#include "Models/L10n.h"

#include <algorithm>

namespace ExportFormatLimits {

std::optional<int> maxImageSide(ExportFormat format) {
    switch (format) {
    case ExportFormat::jpeg: return 65535;
    case ExportFormat::webp: return 16383;
    case ExportFormat::avif: return 65536;
    case ExportFormat::heic: return 16888;
    case ExportFormat::png:
    case ExportFormat::tiff: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> violation(QSize size, ExportFormat format) {
    const std::optional<int> limit = maxImageSide(format);
    // Only the longer side matters, and the limit itself still fits: a WebP side of 16383 passes,
    // 16384 gets the message.
    if (!limit || std::max(size.width(), size.height()) <= *limit) return std::nullopt;
    return L10n::text(QStringLiteral("图片过大，%1$@ 每边最多 %2$@ 像素"), rawValue(format), QString::number(*limit));
}

}  // namespace ExportFormatLimits

/*
 * Maps export formats to their file extension, MIME type and capabilities, and maps extensions
 * back to formats. The functions are stateless and independent, so a new format has to be
 * considered in each of them.
 */
#include "Models/ExportFormat.h"

namespace ExportFormats {

QString fileExtension(ExportFormat format) {
    // Without a default label, compilers can warn when an enumerator is not handled; a value
    // outside the enum falls through to the empty string.
    switch (format) {
    case ExportFormat::png: return QStringLiteral("png");
    case ExportFormat::jpeg: return QStringLiteral("jpg");
    case ExportFormat::webp: return QStringLiteral("webp");
    case ExportFormat::avif: return QStringLiteral("avif");
    case ExportFormat::heic: return QStringLiteral("heic");
    case ExportFormat::tiff: return QStringLiteral("tiff");
    }
    return {};
}

QString mimeType(ExportFormat format) {
    switch (format) {
    case ExportFormat::png: return QStringLiteral("image/png");
    case ExportFormat::jpeg: return QStringLiteral("image/jpeg");
    case ExportFormat::webp: return QStringLiteral("image/webp");
    case ExportFormat::avif: return QStringLiteral("image/avif");
    case ExportFormat::heic: return QStringLiteral("image/heic");
    case ExportFormat::tiff: return QStringLiteral("image/tiff");
    }
    return {};
}

// Written as an exclusion, so a new format counts as supporting alpha unless it is added here,
// whereas supportsQuality has to list it.
bool supportsAlpha(ExportFormat format) { return format != ExportFormat::jpeg; }

bool supportsQuality(ExportFormat format) {
    return format == ExportFormat::jpeg || format == ExportFormat::webp || format == ExportFormat::avif ||
           format == ExportFormat::heic;
}

std::optional<ExportFormat> fromFileExtension(const QString& extension) {
    // The extension is expected without its dot: "JPG" gives jpeg, ".jpg" gives none.
    const QString lower = extension.toLower();
    if (lower == u"png") return ExportFormat::png;
    if (lower == u"jpg" || lower == u"jpeg") return ExportFormat::jpeg;
    if (lower == u"webp") return ExportFormat::webp;
    if (lower == u"avif") return ExportFormat::avif;
    if (lower == u"heic" || lower == u"heif") return ExportFormat::heic;
    if (lower == u"tif" || lower == u"tiff") return ExportFormat::tiff;
    return std::nullopt;
}

}  // namespace ExportFormats

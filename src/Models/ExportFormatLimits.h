#pragma once

#include "Models/ExportFormat.h"

#include <QSize>
#include <QString>

#include <optional>

namespace ExportFormatLimits {

// The longest side a format's encoder writes: JPEG 65,535, WebP 16,383, AVIF 65,536 (AV1),
// HEIC 16,888 (HEVC's largest level); none for PNG and TIFF.
std::optional<int> maxImageSide(ExportFormat format);
// The message for a picture past its format's limit, none when it fits.
std::optional<QString> violation(QSize size, ExportFormat format);

}  // namespace ExportFormatLimits

#pragma once

#include "Models/ExportOptions.h"

// How the editor writes a picture straight into a file (over the opened one, or a crop): quality
// 0.92, transparency kept where the format has it, no palette reduction.
inline ExportOptions editorFileOptions(ExportFormat format) {
    return {.format = format,
            .quality = 0.92,
            .preserveTransparency = format != ExportFormat::jpeg,
            .backgroundFillColor = RGBAColor::white(),
            .pngQuantEnabled = false,
            .pngQuantQuality = 0.85,
            .webpLossless = false};
}

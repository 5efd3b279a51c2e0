#pragma once

#include "Models/ExportFormat.h"
#include "Models/RGBAColor.h"

// The settings of one export. No defaults of its own: the export preferences supply them.
struct ExportOptions {
    ExportFormat format;
    double quality;  // 0…1, lossy encoders only
    bool preserveTransparency;
    RGBAColor backgroundFillColor;  // what transparent pixels are flattened onto otherwise
    bool pngQuantEnabled;
    double pngQuantQuality;  // 0…1
    bool webpLossless;

    friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

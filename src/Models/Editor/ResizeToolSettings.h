#pragma once

#include "Models/Editor/ResampleMethod.h"
#include "Models/Editor/ResizeMode.h"

// The resize tool's choices: how the size is given (pixels, percent, long edge), the values of each way, and how pixels are resampled.
struct ResizeToolSettings {
    ResizeMode mode = ResizeMode::pixels;
    int width = 1000;
    int height = 1000;
    double percent = 100;
    int edgePixels = 1920;
    bool preserveAspect = true;
    bool noEnlargement = false;
    ResampleMethod method = ResampleMethod::lanczos;

    friend bool operator==(const ResizeToolSettings&, const ResizeToolSettings&) = default;
};

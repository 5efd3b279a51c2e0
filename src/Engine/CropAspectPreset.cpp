/*
 * Turns a crop preset into a width-to-height ratio, where no value means the crop is
 * unconstrained.
 */
#include "Engine/CropAspectPreset.h"

namespace CropAspectPresets {

std::optional<double> aspectRatio(CropAspectPreset preset, int originalWidth, int originalHeight, double customX,
                                  double customY) {
    switch (preset) {
    case CropAspectPreset::free: return std::nullopt;
    // The height test prevents a division by zero; a 1920 by 1080 image gives about 1.78.
    case CropAspectPreset::original: return originalHeight < 1 ? 1.0 : double(originalWidth) / double(originalHeight);
    case CropAspectPreset::square: return 1.0;
    case CropAspectPreset::ratio4x3: return 4.0 / 3.0;
    case CropAspectPreset::ratio3x4: return 3.0 / 4.0;
    case CropAspectPreset::ratio3x2: return 3.0 / 2.0;
    case CropAspectPreset::ratio2x3: return 2.0 / 3.0;
    case CropAspectPreset::ratio16x9: return 16.0 / 9.0;
    case CropAspectPreset::ratio9x16: return 9.0 / 16.0;
    case CropAspectPreset::ratio4x5: return 4.0 / 5.0;
    case CropAspectPreset::ratio5x4: return 5.0 / 4.0;
    case CropAspectPreset::custom:
        // Terms 3 and 2 give 1.5; zero, negative or NaN terms fail the test.
        if (customX > 0 && customY > 0) return customX / customY;
        return std::nullopt;
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

}  // namespace CropAspectPresets

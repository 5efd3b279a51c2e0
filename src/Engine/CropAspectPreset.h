#pragma once

#include "Models/EnumTraits.h"

#include <optional>

// The crop inspector's aspect choices, in picker order; the raw values are also the titles.
enum class CropAspectPreset {
    free,
    original,
    square,
    ratio4x3,
    ratio3x4,
    ratio3x2,
    ratio2x3,
    ratio16x9,
    ratio9x16,
    ratio4x5,
    ratio5x4,
    custom
};

template <>
struct EnumTraits<CropAspectPreset> {
    static constexpr std::array cases{
        std::pair{CropAspectPreset::free, "自由"},      std::pair{CropAspectPreset::original, "原图比例"},
        std::pair{CropAspectPreset::square, "1:1"},     std::pair{CropAspectPreset::ratio4x3, "4:3"},
        std::pair{CropAspectPreset::ratio3x4, "3:4"},   std::pair{CropAspectPreset::ratio3x2, "3:2"},
        std::pair{CropAspectPreset::ratio2x3, "2:3"},   std::pair{CropAspectPreset::ratio16x9, "16:9"},
        std::pair{CropAspectPreset::ratio9x16, "9:16"}, std::pair{CropAspectPreset::ratio4x5, "4:5"},
        std::pair{CropAspectPreset::ratio5x4, "5:4"},   std::pair{CropAspectPreset::custom, "自定义"},
    };
};

namespace CropAspectPresets {

// Width / height, or none for a free crop (and for a custom one without two positive terms).
std::optional<double> aspectRatio(CropAspectPreset preset, int originalWidth, int originalHeight, double customX,
                                  double customY);

}  // namespace CropAspectPresets

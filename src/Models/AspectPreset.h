#pragma once

#include "Models/EnumTraits.h"

#include <QSize>

#include <array>
#include <optional>

// The aspect choices of the crop inspector and of the collage canvas; the raw values are also the
// titles. Each picker offers its own list of them, in its own order.
enum class AspectPreset {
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
    a4Portrait,
    custom
};

template <>
struct EnumTraits<AspectPreset> {
    static constexpr std::array cases{
        std::pair{AspectPreset::free, "自由"},      std::pair{AspectPreset::original, "原图比例"},
        std::pair{AspectPreset::square, "1:1"},     std::pair{AspectPreset::ratio4x3, "4:3"},
        std::pair{AspectPreset::ratio3x4, "3:4"},   std::pair{AspectPreset::ratio3x2, "3:2"},
        std::pair{AspectPreset::ratio2x3, "2:3"},   std::pair{AspectPreset::ratio16x9, "16:9"},
        std::pair{AspectPreset::ratio9x16, "9:16"}, std::pair{AspectPreset::ratio4x5, "4:5"},
        std::pair{AspectPreset::ratio5x4, "5:4"},   std::pair{AspectPreset::a4Portrait, "A4 竖版"},
        std::pair{AspectPreset::custom, "自定义"},
    };
};

namespace AspectPresets {

using enum AspectPreset;

// The crop inspector's choices, in picker order.
inline constexpr std::array crop{free,     original,  square,    ratio4x3, ratio3x4, ratio3x2,
                                 ratio2x3, ratio16x9, ratio9x16, ratio4x5, ratio5x4, custom};
// The collage canvas's size choices, in picker order.
inline constexpr std::array collage{square,    ratio4x3,  ratio3x4,   ratio3x2, ratio2x3,
                                    ratio16x9, ratio9x16, a4Portrait, custom};

// Width / height, or none for a free crop (and for a custom one without two positive terms).
std::optional<double> cropRatio(AspectPreset preset, int originalWidth, int originalHeight, double customX,
                                double customY);
// The canvas size a collage preset sets; none for a custom size.
std::optional<QSize> collageCanvasSize(AspectPreset preset);

}  // namespace AspectPresets

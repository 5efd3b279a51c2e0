#pragma once

#include "Models/EnumTraits.h"

#include <optional>

// The shape a backdrop widens the canvas to.
enum class BackdropAspectPreset { automatic, ratio16x9, ratio4x3, square, ratio3x2 };

template <>
struct EnumTraits<BackdropAspectPreset> {
    static constexpr std::array cases{
        std::pair{BackdropAspectPreset::automatic, "自动"}, std::pair{BackdropAspectPreset::ratio16x9, "16:9"},
        std::pair{BackdropAspectPreset::ratio4x3, "4:3"},   std::pair{BackdropAspectPreset::square, "1:1"},
        std::pair{BackdropAspectPreset::ratio3x2, "3:2"},
    };
};

namespace BackdropAspectPresets {
// Width ÷ height the canvas is widened to; none for automatic.
std::optional<double> ratio(BackdropAspectPreset preset);
}

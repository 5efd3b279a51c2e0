#pragma once

#include "Models/EnumTraits.h"

#include <optional>

// Light, dark, or following the desktop's colour scheme.
enum class AppAppearanceMode { light, dark, system };

template <>
struct EnumTraits<AppAppearanceMode> {
    static constexpr std::array cases{
        std::pair{AppAppearanceMode::light, "浅色"},
        std::pair{AppAppearanceMode::dark, "深色"},
        std::pair{AppAppearanceMode::system, "自动"},
    };
};

enum class ColorScheme { light, dark };

namespace AppAppearanceModes {

// The scheme the windows use; none means follow the desktop.
constexpr std::optional<ColorScheme> colorScheme(AppAppearanceMode mode) {
    switch (mode) {
    case AppAppearanceMode::light: return ColorScheme::light;
    case AppAppearanceMode::dark: return ColorScheme::dark;
    case AppAppearanceMode::system: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace AppAppearanceModes

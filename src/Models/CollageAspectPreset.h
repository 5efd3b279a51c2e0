/*
 * Pairs the canvas size choices with their titles and pixel sizes. The traits table gives each
 * preset its text, and defaultSize turns a preset into a starting canvas. The two are separate
 * lists, so a new preset needs an entry in both.
 */
#pragma once

#include "Models/EnumTraits.h"

#include <QSize>

#include <optional>

// Canvas size presets of the collage inspector.
enum class CollageAspectPreset {
    square,
    ratio4x3,
    ratio3x4,
    ratio3x2,
    ratio2x3,
    ratio16x9,
    ratio9x16,
    a4Portrait,
    custom
};

template <>
struct EnumTraits<CollageAspectPreset> {
    static constexpr std::array cases{
        std::pair{CollageAspectPreset::square, "1:1"},     std::pair{CollageAspectPreset::ratio4x3, "4:3"},
        std::pair{CollageAspectPreset::ratio3x4, "3:4"},   std::pair{CollageAspectPreset::ratio3x2, "3:2"},
        std::pair{CollageAspectPreset::ratio2x3, "2:3"},   std::pair{CollageAspectPreset::ratio16x9, "16:9"},
        std::pair{CollageAspectPreset::ratio9x16, "9:16"}, std::pair{CollageAspectPreset::a4Portrait, "A4 竖版"},
        std::pair{CollageAspectPreset::custom, "自定义"},
    };
};

inline std::optional<QSize> defaultSize(CollageAspectPreset preset) {
    switch (preset) {
    case CollageAspectPreset::square: return QSize(2000, 2000);
    case CollageAspectPreset::ratio4x3: return QSize(2400, 1800);
    case CollageAspectPreset::ratio3x4: return QSize(1800, 2400);
    case CollageAspectPreset::ratio3x2: return QSize(2400, 1600);
    case CollageAspectPreset::ratio2x3: return QSize(1600, 2400);
    case CollageAspectPreset::ratio16x9: return QSize(2560, 1440);
    case CollageAspectPreset::ratio9x16: return QSize(1440, 2560);
    // 2480 / 1754 is about 1.414, the side ratio of an A4 sheet.
    case CollageAspectPreset::a4Portrait: return QSize(1754, 2480);
    // No size of its own, so callers must handle the empty result.
    case CollageAspectPreset::custom: return std::nullopt;
    }
    // Reached only by a value outside the enumerators, such as a bad cast.
    return std::nullopt;
}

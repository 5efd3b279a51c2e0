/*
 * Names the ways a backdrop can be filled and ties each to its Chinese raw text through
 * EnumTraits.
 */
#pragma once

#include "Models/EnumTraits.h"

// How a backdrop is filled.
enum class BackdropStyleKind { presetGradient, customGradient, solid, image };

template <>
struct EnumTraits<BackdropStyleKind> {
    // Follows the declaration order; a new kind needs its own pair here.
    static constexpr std::array cases{
        std::pair{BackdropStyleKind::presetGradient, "预设渐变"},
        std::pair{BackdropStyleKind::customGradient, "自定义渐变"},
        std::pair{BackdropStyleKind::solid, "纯色"},
        std::pair{BackdropStyleKind::image, "图片"},
    };
};

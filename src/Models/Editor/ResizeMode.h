#pragma once

#include "Models/EnumTraits.h"

// How the target size of a resize is given; the raw values are also the titles.
enum class ResizeMode { pixels, percent, longEdge, shortEdge };

template <>
struct EnumTraits<ResizeMode> {
    static constexpr std::array cases{
        std::pair{ResizeMode::pixels, "像素 (px)"},
        std::pair{ResizeMode::percent, "百分比 (%)"},
        std::pair{ResizeMode::longEdge, "长边"},
        std::pair{ResizeMode::shortEdge, "短边"},
    };
};

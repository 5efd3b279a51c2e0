#pragma once

#include "Models/EnumTraits.h"

#include <QString>

// How the combine mode joins its pictures.
enum class CombineDirection { vertical, horizontal, tile };

template <>
struct EnumTraits<CombineDirection> {
    static constexpr std::array cases{
        std::pair{CombineDirection::vertical, "向下拼接"},
        std::pair{CombineDirection::horizontal, "向右拼接"},
        std::pair{CombineDirection::tile, "网格拼图"},
    };
};

// The symbol on the direction's inspector tile.
QString systemImage(CombineDirection direction);

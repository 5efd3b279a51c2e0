#pragma once

#include "Models/EnumTraits.h"

// Where a narrower (downwards) or shorter (rightwards) picture sits across the joining direction.
enum class CombineAlignment { leading, center, trailing };

template <>
struct EnumTraits<CombineAlignment> {
    static constexpr std::array cases{
        std::pair{CombineAlignment::leading, "靠前对齐"},
        std::pair{CombineAlignment::center, "居中对齐"},
        std::pair{CombineAlignment::trailing, "靠后对齐"},
    };
};

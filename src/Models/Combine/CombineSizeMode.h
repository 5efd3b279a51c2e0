#pragma once

#include "Models/EnumTraits.h"

// How the combine mode brings its pictures to a common size before joining them.
enum class CombineSizeMode { referenceFirst, fitLargest, fitSmallest, original, custom };

template <>
struct EnumTraits<CombineSizeMode> {
    static constexpr std::array cases{
        std::pair{CombineSizeMode::referenceFirst, "以首张为准"},
        std::pair{CombineSizeMode::fitLargest, "统一最大尺寸"},
        std::pair{CombineSizeMode::fitSmallest, "统一最小尺寸"},
        std::pair{CombineSizeMode::original, "保持原尺寸"},
        std::pair{CombineSizeMode::custom, "自定义尺寸"},
    };
};

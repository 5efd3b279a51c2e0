#pragma once

#include "Models/EnumTraits.h"

// How resizing resamples; the raw values are also the titles.
enum class ResampleMethod { lanczos, sharper, bicubic, nearestNeighbor };

template <>
struct EnumTraits<ResampleMethod> {
    static constexpr std::array cases{
        std::pair{ResampleMethod::lanczos, "高质量 (Lanczos)"},
        std::pair{ResampleMethod::sharper, "更锐利 (Lanczos + 锐化)"},
        std::pair{ResampleMethod::bicubic, "标准 (双三次)"},
        std::pair{ResampleMethod::nearestNeighbor, "邻近像素 (无平滑)"},
    };
};

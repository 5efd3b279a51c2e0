#pragma once

#include "Models/RGBAColor.h"

#include <array>

// The preset swatches of the annotation colour rows: eight for every row, five highlighter inks.
namespace AnnotationPalettes {

inline constexpr std::array<RGBAColor, 8> palette{{
    {0.96, 0.24, 0.24, 1},
    {1, 0.56, 0.14, 1},
    {1, 0.84, 0.14, 1},
    {0.2, 0.8, 0.42, 1},
    {0.22, 0.56, 1, 1},
    {0.68, 0.36, 0.96, 1},
    {1, 1, 1, 1},
    {0, 0, 0, 1},
}};

inline constexpr std::array<RGBAColor, 5> highlighterPalette{{
    {1, 0.92, 0.23, 1},
    {0.45, 0.96, 0.45, 1},
    {1, 0.55, 0.78, 1},
    {0.38, 0.85, 1, 1},
    {1, 0.72, 0.25, 1},
}};

}  // namespace AnnotationPalettes

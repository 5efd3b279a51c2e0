/*
 * Defines the outlines an overlay cell can take and pairs each with a Chinese label through
 * EnumTraits.
 */
#pragma once

#include "Models/EnumTraits.h"

// The outline of a collage overlay cell.
enum class CollageOverlayShape { circle, roundedSquare, diamond, hexagon, heart };

template <>
struct EnumTraits<CollageOverlayShape> {
    // A new enumerator needs its own pair here.
    static constexpr std::array cases{
        std::pair{CollageOverlayShape::circle, "圆形"},  std::pair{CollageOverlayShape::roundedSquare, "圆角方形"},
        std::pair{CollageOverlayShape::diamond, "菱形"}, std::pair{CollageOverlayShape::hexagon, "六边形"},
        std::pair{CollageOverlayShape::heart, "心形"},
    };
};

#pragma once

#include <array>

// A glyph's or a mark's ink at a glance: its mean darkness (0 to 255) over coarse × coarse squares of
// its box, and the box's width over height. Ranks thousands of glyphs against a mark cheaply.
struct CoarseShape {
    static constexpr int coarse = 8;  // squares a side
    std::array<int, coarse * coarse> density{};
    double aspect = 0;  // 0 for a glyph the font lacks

    bool operator==(const CoarseShape&) const = default;
};

/*
 * Checks the side length chosen for checkerboard squares and the tile image painted from it.
 */
#include "Engine/CheckerboardTile.h"

#include <gtest/gtest.h>

namespace {

// Halves round up, so 2.5 gives 3 and 10.5 gives 11, and results below 2, negative ones included,
// become 2.
TEST(CheckerboardTileTest, SideRounding) {
    const std::pair<double, int> cases[] = {{0, 2},  {1, 2},   {2, 2},     {2.4, 2},   {2.5, 3},
                                            {-3, 2}, {10, 10}, {10.4, 10}, {10.5, 11}, {5, 5}};
    for (const auto& [size, side] : cases) EXPECT_EQ(CheckerboardTile::side(size), side) << size;
}

// The tile is two squares wide and high, 14 pixels for a side of 7, with equal colours on the
// diagonal.
TEST(CheckerboardTileTest, TileUpperLeftIsDark) {
    const QImage tile = CheckerboardTile::image(7);
    ASSERT_EQ(tile.size(), QSize(14, 14));
    const QRgb dark = qRgb(43, 43, 43);
    const QRgb light = qRgb(61, 61, 61);
    EXPECT_EQ(tile.pixel(0, 0), dark);
    EXPECT_EQ(tile.pixel(6, 6), dark);
    EXPECT_EQ(tile.pixel(13, 13), dark);
    EXPECT_EQ(tile.pixel(7, 0), light);
    EXPECT_EQ(tile.pixel(0, 13), light);
    EXPECT_EQ(CheckerboardTile::image(7).constBits(), tile.constBits());  // cached, shared
    EXPECT_TRUE(CheckerboardTile::image(CheckerboardTile::side(1e12)).isNull());
}

}  // namespace

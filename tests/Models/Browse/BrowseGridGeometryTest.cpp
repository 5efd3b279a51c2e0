#include "Models/Browse/BrowseGridGeometry.h"

#include <gtest/gtest.h>

using namespace BrowseGridGeometry;

namespace {

TEST(BrowseGridGeometryTest, ColumnsAndImageHeight) {
    struct Case {
        double width;
        double size;
        int columns;
    };
    const Case cases[] = {{800, 168, 4}, {800, 300, 2}, {800, 100, 6}, {100, 100, 2}, {100, 300, 2}, {0, 168, 2}};
    for (const Case& c : cases) EXPECT_EQ(columnCount(c.width, c.size), c.columns) << c.width << " / " << c.size;

    struct Height {
        double size;
        double height;
    };
    // 107 × 0.78 = 83.46 → 83, raised to 84; halves round away from zero.
    const Height heights[] = {{168, 131}, {100, 84}, {107, 84}, {109, 85}, {300, 234}, {150, 117}};
    for (const Height& h : heights) EXPECT_EQ(thumbnailHeight(h.size), h.height) << h.size;
}

TEST(BrowseGridGeometryTest, TilesShareTheWidthAndOnlyVisibleRowsAreLaidOut) {
    const Layout grid = layout(800, 168, 14);
    EXPECT_EQ(grid.columns, 4);
    EXPECT_DOUBLE_EQ(grid.tileWidth, (800 - 32 - 36) / 4.0);
    EXPECT_DOUBLE_EQ(grid.tileHeight, 7 + 131 + 6 + 14 + 7);
    EXPECT_EQ(grid.tileRect(5),
              QRectF(16 + grid.tileWidth + 12, 16 + grid.tileHeight + 12, grid.tileWidth, grid.tileHeight));
    EXPECT_DOUBLE_EQ(grid.contentHeight(9), 32 + 3 * grid.tileHeight + 2 * 12);

    // A viewport over rows 2 and 3 of 10,000 items lays out only those rows.
    const double pitch = grid.tileHeight + 12;
    const auto [first, end] = grid.indexesBetween(16 + 2 * pitch + 1, 16 + 3 * pitch + 5, 10000);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(end, 16);
    EXPECT_EQ(grid.indexesBetween(0, 500, 3), std::make_pair(0, 3));

    EXPECT_EQ(grid.indexAt({20, 20}, 10), 0);
    EXPECT_EQ(grid.indexAt({5, 20}, 10), -1);                        // margin
    EXPECT_EQ(grid.indexAt({16 + grid.tileWidth + 6, 20}, 10), -1);  // gap between columns
    EXPECT_EQ(grid.indexAt({20, 16 + 3 * pitch + 5}, 10), -1);       // below the last row
}

TEST(BrowseGridGeometryTest, RevealScrollsJustFarEnough) {
    const QRectF tile(16, 400, 100, 165);
    EXPECT_EQ(revealScrollTop(0, 600, tile), 0);      // already in view
    EXPECT_EQ(revealScrollTop(0, 500, tile), 65);     // bottom edge brought up
    EXPECT_EQ(revealScrollTop(450, 500, tile), 400);  // top edge brought down
    EXPECT_EQ(revealScrollTop(0, 100, tile), 400);    // taller than the viewport: its top
}

}  // namespace

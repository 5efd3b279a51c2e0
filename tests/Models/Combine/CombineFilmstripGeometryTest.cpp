#include "Models/Combine/CombineFilmstripGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace CombineFilmstripGeometry;

TEST(CombineFilmstripGeometryTest, TheCardMovesAtExactlyHalfASlot) {
    // Card A of three pressed 10 points right of its left edge: left = x − 10.
    const struct {
        double left;
        int target;
    } cases[] = {{59.9, 0}, {60, 1}, {155.9, 1}, {156, 2}, {900, 2}, {-35.9, 0}, {-36, 0}, {-500, 0}};
    for (const auto& c : cases) EXPECT_EQ(targetIndex(c.left, 3), c.target) << c.left;
    // From slot 1 (left 108), one slot left only once more than 48 points left of it.
    EXPECT_EQ(targetIndex(108 - 48, 3), 1);
    EXPECT_EQ(targetIndex(108 - 48.01, 3), 0);
}

TEST(CombineFilmstripGeometryTest, FloatingCopyAndRowSizes) {
    EXPECT_EQ(floatingLeft(1000, 3), 220);
    EXPECT_EQ(floatingLeft(-40, 3), 0);
    EXPECT_EQ(floatingLeft(100, 3), 100);
    EXPECT_EQ(slotLeft(2), 204);
    EXPECT_EQ(contentWidth(3), 376);
}

}  // namespace

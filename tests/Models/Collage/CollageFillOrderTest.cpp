/*
 * Checks the order in which new images are given cells: empty cells first in layout order, then
 * one round over the whole layout, again from its first cell.
 */
#include "Models/Collage/CollageFillOrder.h"

#include <gtest/gtest.h>

TEST(CollageFillOrderTest, EmptyCellsFirstThenEveryCellOnceFromTheFirst) {
    struct Case {
        const char* name;
        QList<int> cells;
        QList<int> filled;
        qsizetype count;
        QList<int> expected;
    };
    const QList<int> nine{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The result is never longer than the empty cells plus one full round: two empty cells and
    // seven images give 2 + 2 = 4 targets, and the other three images get none.
    const Case cases[] = {
        {"fewer than the empty cells", {0, 1, 2, 3}, {}, 3, {0, 1, 2}},
        {"twelve into nine empty cells", nine, {}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2}},
        {"filled cells are skipped, then overflowed", {0, 1, 2, 3}, {0, 1}, 4, {2, 3, 0, 1}},
        {"beyond every cell once nothing is placed", {0, 1, 2, 3}, {0, 1, 2, 3}, 6, {0, 1, 2, 3}},
        {"more than two rounds", {0, 1}, {}, 7, {0, 1, 0, 1}},
        {"layout order, not index order", {3, 1, 2}, {1}, 3, {3, 2, 3}},
        {"nothing", {0, 1}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollageFillOrder::targets(c.cells, c.filled, c.count), c.expected) << c.name;
    }
}

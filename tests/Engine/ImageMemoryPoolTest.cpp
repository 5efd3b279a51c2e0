#include "Engine/ImageIOHelper.h"
#include "Engine/ImageMemoryPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(ImageMemoryPoolTest, ThePicturesThatWentLendTheirMemory) {
    ImageMemoryPool pool(2);
    QImage first = pool.take(QSize(100, 50));
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(ImageIOHelper::followsConvention(first));
    EXPECT_EQ(first.size(), QSize(100, 50));
    first.fill(Qt::red);
    const uchar* const memory = first.constBits();

    // Taken while the first is alive: memory of its own.
    const QImage second = pool.take(QSize(100, 50));
    EXPECT_NE(second.constBits(), memory);
    // A copy keeps the memory lent until the last copy goes.
    QImage copy = first;
    first = QImage();
    EXPECT_EQ(pool.keptBlocks(), 0u);
    copy = QImage();
    EXPECT_EQ(pool.keptBlocks(), 1u);

    // A smaller picture fits in it, a larger one does not.
    EXPECT_EQ(pool.take(QSize(50, 100)).constBits(), memory);
    const QImage larger = pool.take(QSize(101, 50));
    EXPECT_NE(larger.constBits(), memory);
    EXPECT_EQ(pool.keptBlocks(), 1u);

    // No more than `keep` blocks are kept.
    std::vector<QImage> many;
    for (int i = 0; i < 4; ++i) many.push_back(pool.take(QSize(10, 10)));
    many.clear();
    EXPECT_EQ(pool.keptBlocks(), 2u);

    EXPECT_TRUE(pool.take(QSize(0, 10)).isNull());
}

TEST(ImageMemoryPoolTest, PicturesMayOutliveThePool) {
    auto pool = std::make_unique<ImageMemoryPool>();
    QImage kept = pool->take(QSize(20, 20));
    kept.fill(Qt::blue);
    pool.reset();
    EXPECT_EQ(kept.pixelColor(19, 19), QColor(Qt::blue));
    kept = QImage();  // gives its memory back to a shelf only it still held
}

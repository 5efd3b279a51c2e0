#include "Engine/ImageMemoryPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;

TEST(ImageMemoryPoolTest, AnImageLetGoLendsItsMemoryToTheNextThatFits) {
    ImageMemoryPool pool;
    const uchar* first = nullptr;
    {
        QImage image = pool.image(QSize(300, 200), format);
        ASSERT_FALSE(image.isNull());
        image.fill(Qt::red);
        first = image.constBits();
        // A copy still alive keeps the memory from the next image.
        const QImage copy = image;
        image = QImage();
        EXPECT_EQ(pool.spareCount(), 0);
    }
    ASSERT_EQ(pool.spareCount(), 1);
    struct Case {
        QSize size;
        bool reused;
    };
    // A few rows more still fit the block; an image twice as large, or under half its size, gets its own.
    const Case cases[] = {{{300, 205}, true}, {{300, 200}, true}, {{600, 200}, false}, {{100, 100}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.height());
        QImage image = pool.image(c.size, format);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.constBits() == first, c.reused);
        // Written and read whole: the block holds every row.
        image.fill(Qt::blue);
        EXPECT_EQ(image.pixel(c.size.width() - 1, c.size.height() - 1), QColor(Qt::blue).rgba());
    }
}

TEST(ImageMemoryPoolTest, SpareBlocksAreBoundedAndImagesOutliveThePool) {
    auto pool = std::make_unique<ImageMemoryPool>(2);
    QList<QImage> images;
    for (int i = 0; i < 5; ++i) images.append(pool->image(QSize(64 + 64 * i, 64), format));
    QImage survivor = images.takeLast();
    images.clear();
    EXPECT_EQ(pool->spareCount(), 2);
    pool.reset();
    const uchar* bits = survivor.constBits();
    survivor.fill(Qt::green);
    EXPECT_EQ(survivor.constBits(), bits);
    EXPECT_EQ(survivor.pixel(0, 63), QColor(Qt::green).rgba());
    EXPECT_TRUE(ImageMemoryPool().image(QSize(0, 10), format).isNull());
}

}  // namespace

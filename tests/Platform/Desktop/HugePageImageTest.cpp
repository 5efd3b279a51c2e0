#include "Platform/Desktop/HugePageImage.h"

#include <gtest/gtest.h>

// Laid out as Qt lays out its own images (rows padded to 4 bytes), writable, and shared by copies
// that outlive the first image.
TEST(HugePageImageTest, BehavesLikeAnImageQtMadeItself) {
    const struct {
        QSize size;
        QImage::Format format;
    } cases[] = {
        {{1920, 1080}, QImage::Format_RGBA8888_Premultiplied},
        {{2001, 1501}, QImage::Format_RGB888},  // rows that need padding
        {{64, 64}, QImage::Format_ARGB32},      // small: an ordinary image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const QImage reference(c.size, c.format);
        QImage copy;
        {
            QImage image = makeHugePageImage(c.size, c.format);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), c.size);
            EXPECT_EQ(image.format(), c.format);
            EXPECT_EQ(image.bytesPerLine(), reference.bytesPerLine());
            image.fill(Qt::darkCyan);
            image.setPixelColor(c.size.width() - 1, c.size.height() - 1, Qt::yellow);
            copy = image;
        }
        EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::darkCyan));
        EXPECT_EQ(copy.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::yellow));
    }
    EXPECT_TRUE(makeHugePageImage(QSize(0, 10), QImage::Format_RGB32).isNull());
}

/*
 * Checks that bitmaps from BitmapMemory behave like ordinary QImages in size, format, row length
 * and copy on write, and that large ones start on a 2 MiB boundary.
 */
#include "Platform/Images/BitmapMemory.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cstdint>

TEST(BitmapMemoryTest, GivesWritableBitmapsOfTheAskedSize) {
    struct Case {
        QSize size;
        QImage::Format format;
        bool ownMapping;  // starts on a 2 MiB boundary
    };
    const Case cases[] = {
        {{4000, 3000}, QImage::Format_RGBA8888_Premultiplied, true},
        {{3001, 1999}, QImage::Format_RGB888, true},  // rows padded to 4 bytes
        {{300, 200}, QImage::Format_RGBA8888_Premultiplied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        QImage image = BitmapMemory::make(c.size, c.format);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), c.format);
        // A plain QImage supplies the expected row length: 3001 RGB pixels take 9003 bytes, padded
        // to 9004.
        EXPECT_EQ(image.bytesPerLine(), QImage(c.size, c.format).bytesPerLine());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % (2u << 20) == 0, c.ownMapping);
        // Filled and changed in place, its last row included; a copy keeps what it saw.
        image.fill(Qt::red);
        const QImage copy = image;
        const uchar* const memory = image.constBits();
        // The copy still shares the memory, so this write must first detach image. Its address
        // changes and the copy's last pixel stays red.
        image.setPixelColor(c.size.width() - 1, c.size.height() - 1, Qt::blue);
        EXPECT_NE(image.constBits(), memory);
        EXPECT_EQ(copy.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::blue));
    }
    // A size with no pixels gives a null image.
    EXPECT_TRUE(BitmapMemory::make(QSize(0, 10), QImage::Format_RGBA8888_Premultiplied).isNull());
}

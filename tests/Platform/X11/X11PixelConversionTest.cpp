#include "Platform/X11/X11PixelConversion.h"

#include <gtest/gtest.h>

#include <vector>

TEST(X11PixelConversionTest, ServerPixelsBecomeRgbaRows) {
    // Widths around the four-pixel step of the fast path, rows with padding at their end.
    for (const int width : {1, 3, 4, 5, 9}) {
        const int height = 2;
        const qsizetype stride = width * 4 + 8;
        std::vector<std::uint8_t> server(static_cast<size_t>(stride * height), 0xEE);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = server.data() + y * stride + 4 * x;
                p[0] = std::uint8_t(x);        // blue
                p[1] = std::uint8_t(10 + y);   // green
                p[2] = std::uint8_t(100 + x);  // red
                p[3] = std::uint8_t(60);       // unused byte, or alpha
            }
        }
        for (const bool withAlpha : {false, true}) {
            const QImage image = X11PixelConversion::toRgba(server.data(), width, height, stride, withAlpha);
            ASSERT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
            ASSERT_EQ(image.size(), QSize(width, height));
            for (int y = 0; y < height; ++y) {
                const uchar* line = image.constScanLine(y);
                for (int x = 0; x < width; ++x) {
                    EXPECT_EQ(line[4 * x + 0], 100 + x) << width << " " << x;
                    EXPECT_EQ(line[4 * x + 1], 10 + y);
                    EXPECT_EQ(line[4 * x + 2], x);
                    EXPECT_EQ(line[4 * x + 3], withAlpha ? 60 : 255);
                }
            }
        }
    }
}

TEST(X11PixelConversionTest, OnlyTheCommonLayoutIsNative) {
    EXPECT_TRUE(X11PixelConversion::isNativeLayout(32, 0xff0000, 0xff00, 0xff, true));
    EXPECT_FALSE(X11PixelConversion::isNativeLayout(32, 0xff0000, 0xff00, 0xff, false));
    EXPECT_FALSE(X11PixelConversion::isNativeLayout(16, 0xf800, 0x7e0, 0x1f, true));
    EXPECT_FALSE(X11PixelConversion::isNativeLayout(32, 0x3ff00000, 0xffc00, 0x3ff, true));  // 30-bit depth
}

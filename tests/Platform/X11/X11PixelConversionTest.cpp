/*
 * Feeds hand-written pixel bytes to X11PixelConversion and compares the resulting images channel
 * by channel, so no X server is needed. One test passes plain 32-bit rows with an explicit stride
 * and an alpha switch. Another describes the bytes with a PixelLayout, writes them through
 * putPixel in that layout's byte order and takes the stride from rowBytes. The remaining tests
 * check only the yes-or-no answers: which layout counts as native, and which can be read at all.
 */
#include "Platform/X11/X11PixelConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(X11PixelConversionTest, ServerPixelsBecomeRgbaRows) {
    // Widths around the four-pixel step of the fast path, rows with padding at their end.
    for (const int width : {1, 3, 4, 5, 9}) {
        const int height = 2;
        // The 8 spare bytes keep the 0xEE filler. At width 3 a row is 12 bytes of pixels in a
        // stride of 20, so code that stepped by width * 4 would start the second row inside the
        // filler and fail the green check.
        const qsizetype stride = width * 4 + 8;
        std::vector<std::uint8_t> server(static_cast<size_t>(stride * height), 0xEE);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = server.data() + y * stride + 4 * x;
                // The channels use separate ranges (blue 0 to 8, green 10 to 11, red 100 to 108,
                // fourth byte 60), so swapped channels or a wrong row or column show up as a wrong
                // number.
                p[0] = std::uint8_t(x);        // blue
                p[1] = std::uint8_t(10 + y);   // green
                p[2] = std::uint8_t(100 + x);  // red
                p[3] = std::uint8_t(60);       // unused byte, or alpha
            }
        }
        // The colours must come out the same in both passes, even though red 100 exceeds alpha 60:
        // the bytes are moved, not multiplied or clamped. Only the fourth byte differs, kept as 60
        // or replaced by 255.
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
    // Also 32 bits per pixel, so the masks have to decide, not the pixel size.
    EXPECT_FALSE(X11PixelConversion::isNativeLayout(32, 0x3ff00000, 0xffc00, 0x3ff, true));  // 30-bit depth
}

namespace {

// One pixel value in `bytes` bytes, in the server's byte order.
void putPixel(std::uint8_t* at, std::uint32_t value, int bytes, bool lsbFirst) {
    // For 0xf81f in two bytes this stores 1f f8 when lsbFirst is set and f8 1f otherwise. Bits
    // above the given byte count are dropped.
    for (int i = 0; i < bytes; ++i) at[i] = std::uint8_t(value >> (lsbFirst ? 8 * i : 8 * (bytes - 1 - i)));
}

}  // namespace

// The layouts other screens keep: 16-bit 5-6-5 and 5-5-5 in either byte order, packed 24-bit, 32-bit
// with red and blue swapped, 30-bit colour. Full and empty channels stay 255 and 0; the rest round to
// the nearest 8-bit value; rows keep their padding.
TEST(X11PixelConversionTest, OtherTrueColorLayoutsBecomeOpaqueRgba) {
    using X11PixelConversion::PixelLayout;
    // `pixel` is the number before any byte order is applied; `rgb` is the expected result, red
    // first.
    struct Case {
        const char* name;
        PixelLayout layout;
        std::uint32_t pixel;
        std::array<int, 3> rgb;
    };
    const PixelLayout rgb565{.bitsPerPixel = 16, .scanlinePad = 32, .red = 0xf800, .green = 0x7e0, .blue = 0x1f};
    // Only the byte order differs from rgb565. Reading 0xf81f the wrong way round gives 0x1ff8,
    // whose channels are 3, 63 and 24 instead of full red and blue.
    PixelLayout rgb565msb = rgb565;
    rgb565msb.lsbFirst = false;
    const PixelLayout rgb555{.bitsPerPixel = 16, .scanlinePad = 32, .red = 0x7c00, .green = 0x3e0, .blue = 0x1f};
    // The masks are left at PixelLayout's defaults, which the 0x12c4f0 cases rely on having red in
    // the highest byte.
    const PixelLayout packed24{.bitsPerPixel = 24, .scanlinePad = 32};
    PixelLayout packed24msb = packed24;
    packed24msb.lsbFirst = false;
    const PixelLayout bgr32{.bitsPerPixel = 32, .scanlinePad = 32, .red = 0xff, .green = 0xff00, .blue = 0xff0000};
    const PixelLayout deep30{.bitsPerPixel = 32, .scanlinePad = 32, .red = 0x3ff00000, .green = 0xffc00, .blue = 0x3ff};
    // Several values tell rounding from truncation: 8 / 31 of 255 is 65.8 and must give 66, and
    // 512 / 1023 of 255 is 127.6 and must give 128.
    const Case cases[] = {
        {"565 white", rgb565, 0xffff, {255, 255, 255}},
        {"565 red", rgb565, 0xf800, {255, 0, 0}},
        {"565 green half", rgb565, 32 << 5, {0, 130, 0}},  // 32 / 63 of 255 is 129.5
        {"565 blue 16", rgb565, 16, {0, 0, 132}},          // 16 / 31 of 255 is 131.6
        {"565 big-endian", rgb565msb, 0xf81f, {255, 0, 255}},
        {"555 mixed", rgb555, (31 << 10) | (8 << 5) | 1, {255, 66, 8}},
        {"24 packed", packed24, 0x12c4f0, {0x12, 0xc4, 0xf0}},
        {"24 packed big-endian", packed24msb, 0x12c4f0, {0x12, 0xc4, 0xf0}},
        {"32 swapped", bgr32, 0x00f0c412, {0x12, 0xc4, 0xf0}},
        {"30-bit", deep30, (1023u << 20) | (512u << 10) | 0u, {255, 128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(X11PixelConversion::isReadable(c.layout));
        EXPECT_FALSE(X11PixelConversion::isNative(c.layout));
        const int width = 3;
        const int height = 2;
        const int bytes = c.layout.bitsPerPixel / 8;
        // Three pixels make the padding matter: 6 bytes at 16 bits round up to 8, and 9 bytes at
        // 24 bits to 12, while 32-bit rows need none.
        const qsizetype stride = X11PixelConversion::rowBytes(c.layout, width);
        EXPECT_EQ(stride % 4, 0);  // padded to 32 bits
        std::vector<std::uint8_t> server(static_cast<size_t>(stride * height), 0xAB);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                putPixel(server.data() + y * stride + x * bytes, c.pixel, bytes, c.layout.lsbFirst);
        }
        const QImage image = X11PixelConversion::toRgba(server.data(), width, height, stride, c.layout);
        ASSERT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uchar* p = image.constScanLine(y) + 4 * x;
                // Alpha has to be supplied by the conversion: the swapped 32-bit pixel, for one,
                // has 0 in its top byte.
                EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                          (std::array<int, 4>{c.rgb[0], c.rgb[1], c.rgb[2], 255}))
                    << x << "," << y;
            }
        }
    }
}

// Colour-mapped and odd layouts are said to be unreadable instead of being read as nonsense.
TEST(X11PixelConversionTest, LayoutsWithoutColourMasksAreNotReadable) {
    using X11PixelConversion::PixelLayout;
    struct Case {
        const char* name;
        PixelLayout layout;
        bool readable;
    };
    // The broken 16-bit rows each spoil one property of 5-6-5: 0xd800 lacks bit 13, 0xfe0 shares
    // bit 11 with red, and 0x1f800 reaches bit 16. The 8-bit row has well-formed masks, so its
    // pixel size alone must rule it out.
    const Case cases[] = {
        {"native", PixelLayout{}, true},
        {"8 bits per pixel", {.bitsPerPixel = 8, .scanlinePad = 32, .red = 0xe0, .green = 0x1c, .blue = 0x3}, false},
        {"no masks (PseudoColor)", {.bitsPerPixel = 16, .scanlinePad = 32, .red = 0, .green = 0, .blue = 0}, false},
        {"mask with a gap",
         {.bitsPerPixel = 16, .scanlinePad = 32, .red = 0xd800, .green = 0x7e0, .blue = 0x1f},
         false},
        {"overlapping masks",
         {.bitsPerPixel = 16, .scanlinePad = 32, .red = 0xf800, .green = 0xfe0, .blue = 0x1f},
         false},
        {"mask past the pixel",
         {.bitsPerPixel = 16, .scanlinePad = 32, .red = 0x1f800, .green = 0x7e0, .blue = 0x1f},
         false},
        {"no padding unit", {.bitsPerPixel = 16, .scanlinePad = 0, .red = 0xf800, .green = 0x7e0, .blue = 0x1f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(X11PixelConversion::isReadable(c.layout), c.readable) << c.name;
}

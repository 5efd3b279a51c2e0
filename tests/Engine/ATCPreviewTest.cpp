#include "Engine/ATCPreview.h"

#include "Engine/EngineTestImages.h"
#include "Engine/SpecialFormatFixtures.h"

#include <gtest/gtest.h>

using fixtures::bytes;
using EngineTestImages::Pixel;
using EngineTestImages::pixelAt;

namespace {

// A colour block: colour A (1:5:5:5 with the mode bit), colour B (5:6:5), index word.
QByteArray colourBlock(int a, int b, std::uint32_t indices) {
    QByteArray out = bytes({a & 0xFF, a >> 8, b & 0xFF, b >> 8});
    fixtures::putLe32(out, indices);
    return out;
}

std::array<Pixel, 16> decodeBlock(const QByteArray& block, ATCAlpha alpha) {
    uchar out[16][4];
    ATCPreview::decodeBlock(reinterpret_cast<const uchar*>(block.constData()), alpha, out);
    std::array<Pixel, 16> pixels{};
    for (int i = 0; i < 16; ++i) pixels[i] = {out[i][0], out[i][1], out[i][2], out[i][3]};
    return pixels;
}

// Every pixel of column c uses palette entry c: 0b11100100 per row.
constexpr std::uint32_t columnIndices = 0xE4E4E4E4;

}  // namespace

TEST(ATCPreviewTest, PaletteModesGiveWorkedColours) {
    struct Case {
        const char* name;
        int a, b;
        std::array<Pixel, 4> palette;
    };
    const Case cases[] = {
        // Mode 0: A red (31, 0, 0), B blue (0, 0, 31): blends 5:3 and 3:5 in integer division.
        {"mode 0", 0x7C00, 0x001F, {Pixel{255, 0, 0, 255}, {159, 0, 95, 255}, {95, 0, 159, 255}, {0, 0, 255, 255}}},
        // Mode 1: A (4, 16, 31) → (33, 132, 255), B (31, 0, 8) → (255, 0, 66); A − B / 4 is
        // negative in red and clamps to 0.
        {"mode 1",
         0x8000 | 4 << 10 | 16 << 5 | 31,
         31 << 11 | 8,
         {Pixel{0, 0, 0, 255}, {0, 132, 239, 255}, {33, 132, 255, 255}, {255, 0, 66, 255}}},
        // 6-bit green expands as (g << 2) | (g >> 4): 33 → 134.
        {"green 6 bit", 0x0000, 33 << 5, {Pixel{0, 0, 0, 255}, {0, 50, 0, 255}, {0, 83, 0, 255}, {0, 134, 0, 255}}},
    };
    for (const Case& c : cases) {
        const auto pixels = decodeBlock(colourBlock(c.a, c.b, columnIndices), ATCAlpha::opaque);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], c.palette[i % 4]) << c.name << " pixel " << i;
    }
}

TEST(ATCPreviewTest, ExplicitAlphaIsPremultipliedWithRounding) {
    // Colour A (31, 16, 0) → (255, 132, 0). Alpha nibbles: pixel 0 = 0xF, pixel 1 = 0x8, pixel 2 = 0.
    QByteArray block;
    fixtures::putLe32(block, 0x08F);
    fixtures::putLe32(block, 0);
    block += colourBlock(31 << 10 | 16 << 5, 0, 0);
    const auto pixels = decodeBlock(block, ATCAlpha::explicitAlpha);
    EXPECT_EQ(pixels[0], (Pixel{255, 132, 0, 255}));
    EXPECT_EQ(pixels[1], (Pixel{136, 70, 0, 136}));
    EXPECT_EQ(pixels[2], (Pixel{0, 0, 0, 0}));

    // (255, 128, 0) as palette 1 of mode 1: A (255, 132, 0) − B (0, 16, 0) / 4; pixel 3, alpha 0x8.
    QByteArray orange;
    fixtures::putLe32(orange, 0x8000);
    fixtures::putLe32(orange, 0);
    orange += colourBlock(0x8000 | 31 << 10 | 16 << 5, 4 << 5, 1u << 6);
    EXPECT_EQ(decodeBlock(orange, ATCAlpha::explicitAlpha)[3], (Pixel{136, 68, 0, 136}));
}

TEST(ATCPreviewTest, InterpolatedAlphaCodes) {
    struct Case {
        int alpha0, alpha1, code, expected;
    };
    const Case cases[] = {{200, 100, 0, 200}, {200, 100, 1, 100}, {200, 100, 4, 157}, {200, 100, 7, 114},
                          {100, 200, 2, 120}, {100, 200, 6, 0},   {100, 200, 7, 255}, {100, 100, 5, 100}};
    for (const Case& c : cases) {
        // Pixel 5 carries the code at bits 31…33 of the alpha word; white colour keeps alpha visible.
        const std::uint64_t word = std::uint64_t(c.alpha0) | std::uint64_t(c.alpha1) << 8 | std::uint64_t(c.code) << 31;
        QByteArray block;
        fixtures::putLe32(block, std::uint32_t(word));
        fixtures::putLe32(block, std::uint32_t(word >> 32));
        block += colourBlock(0x7FFF, 0, 0);
        EXPECT_EQ(decodeBlock(block, ATCAlpha::interpolated)[5].a, c.expected)
            << c.alpha0 << " " << c.alpha1 << " code " << c.code;
    }
}

namespace {

// A texture whose blocks are all the same; `block` repeated for ceil(w/4) × ceil(h/4).
QByteArray texture(const QByteArray& block, int width, int height) {
    return fixtures::repeated(block, fixtures::blockCount(width, height));
}

}  // namespace

TEST(ATCPreviewTest, DownscaleSamplesPixelCentres) {
    // Only pixel (2, 2) of each block (i = 10) is blue: every sample must land on it.
    const QByteArray block = colourBlock(31 << 10, 31, 3u << 20);
    const auto image = ATCPreview::render(texture(block, 1024, 512), 0, 1024, 512, ATCAlpha::opaque, false, false, 256);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(256, 128));
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < 128; y += 7) {
        for (int x = 0; x < 256; x += 5) ASSERT_EQ(pixelAt(*image, x, y), (Pixel{0, 0, 255, 255})) << x << "," << y;
    }
}

TEST(ATCPreviewTest, FlipsMirrorTheOutput) {
    const QByteArray red = colourBlock(31 << 10, 0, 0), blue = colourBlock(31, 0, 0);
    // 8 × 8: top-left red, the rest blue.
    const QByteArray data = bytes({1, 2, 3}) + red + blue + blue + blue;  // blocks start at offset 3
    struct Case {
        bool flipX, flipY;
        QPoint redCorner;
    };
    for (const Case& c :
         {Case{false, false, {0, 0}}, Case{true, false, {7, 0}}, Case{false, true, {0, 7}}, Case{true, true, {7, 7}}}) {
        const auto image = ATCPreview::render(data, 3, 8, 8, ATCAlpha::opaque, c.flipX, c.flipY, std::nullopt);
        ASSERT_TRUE(image);
        EXPECT_EQ(pixelAt(*image, c.redCorner.x(), c.redCorner.y()), (Pixel{255, 0, 0, 255})) << c.flipX << c.flipY;
        EXPECT_EQ(pixelAt(*image, 7 - c.redCorner.x(), 7 - c.redCorner.y()), (Pixel{0, 0, 255, 255}));
    }
}

TEST(ATCPreviewTest, PartialBlocksAreCroppedAndSizesRounded) {
    const QByteArray red = colourBlock(31 << 10, 0, 0), blue = colourBlock(31, 0, 0);
    const auto image =
        ATCPreview::render(red + blue + blue + red, 0, 6, 6, ATCAlpha::opaque, false, false, std::nullopt);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(6, 6));
    EXPECT_EQ(pixelAt(*image, 5, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, 5, 0), (Pixel{0, 0, 255, 255}));

    // 5 × 3 with maxEdge 2: scale 0.4 → 2 × 1.2 → 2 × 1; a tiny maxEdge still gives 1 pixel.
    const QByteArray two = texture(red, 5, 3);
    EXPECT_EQ(ATCPreview::render(two, 0, 5, 3, ATCAlpha::opaque, false, false, 2)->size(), QSize(2, 1));
    EXPECT_EQ(ATCPreview::render(two, 0, 5, 3, ATCAlpha::opaque, false, false, 0)->size(), QSize(1, 1));
    EXPECT_EQ(ATCPreview::render(two, 0, 5, 3, ATCAlpha::opaque, false, false, 100)->size(), QSize(5, 3));
}

TEST(ATCPreviewTest, RefusesMissingBlocksBadSizesAndHugeOutput) {
    const QByteArray block(16, '\0');
    const QByteArray data = texture(block, 8, 8);
    EXPECT_TRUE(ATCPreview::render(data, 0, 8, 8, ATCAlpha::interpolated, false, false, std::nullopt));
    EXPECT_FALSE(ATCPreview::render(data.chopped(1), 0, 8, 8, ATCAlpha::interpolated, false, false, std::nullopt));
    EXPECT_FALSE(ATCPreview::render(data, -16, 8, 8, ATCAlpha::interpolated, false, false, std::nullopt));
    EXPECT_FALSE(ATCPreview::render(data, 0, 0, 8, ATCAlpha::interpolated, false, false, std::nullopt));
    EXPECT_FALSE(ATCPreview::render(data, 0, 8, 70000, ATCAlpha::opaque, false, false, std::nullopt));
    // 9000 × 8000 = 72,000,000 pixels is above the cap; a thumbnail of it is not.
    const QByteArray big = texture(QByteArray(8, '\0'), 9000, 8000);
    EXPECT_FALSE(ATCPreview::render(big, 0, 9000, 8000, ATCAlpha::opaque, false, false, std::nullopt));
    EXPECT_EQ(ATCPreview::render(big, 0, 9000, 8000, ATCAlpha::opaque, false, false, 90)->size(), QSize(90, 80));
}

#include "Engine/EtcDecoder.h"

#include "Engine/EngineTestImages.h"
#include "Engine/SpecialFormatFixtures.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using fixtures::bytes;
using Rgb = std::array<int, 3>;

namespace {

// Decodes one colour block; result[row][column].
std::array<std::array<Rgb, 4>, 4> colours(const QByteArray& block, bool punchThrough = false) {
    uchar out[16][4];
    EtcDecoder::decodeColourBlock(reinterpret_cast<const uchar*>(block.constData()), punchThrough, out);
    std::array<std::array<Rgb, 4>, 4> grid{};
    for (int i = 0; i < 16; ++i) grid[i / 4][i % 4] = {out[i][0], out[i][1], out[i][2]};
    return grid;
}

std::array<int, 16> alphas(const QByteArray& block, bool punchThrough) {
    uchar out[16][4];
    EtcDecoder::decodeColourBlock(reinterpret_cast<const uchar*>(block.constData()), punchThrough, out);
    std::array<int, 16> result{};
    for (int i = 0; i < 16; ++i) result[i] = out[i][3];
    return result;
}

}  // namespace

// Individual mode: bases 0xA/0x5/0x0 and 0x3/0xC/0xF (4-bit, doubled), tables 2 {9, 29} and 6
// {33, 106}, two 2×4 halves side by side. Index values per pixel (down the columns):
// column 0: 0 1 2 3, column 1: 3 2 1 0, column 2: 0 1 2 3, column 3: 1 1 1 1.
TEST(EtcDecoderTest, IndividualModeBlockDecodesToWorkedPixels) {
    const auto grid = colours(bytes({0xA3, 0x5C, 0x0F, 0x58, 0x0C, 0x3C, 0xFA, 0x5A}));
    const Rgb a0{179, 94, 9}, a1{199, 114, 29}, a2{161, 76, 0}, a3{141, 56, 0};
    const Rgb b0{84, 237, 255}, b1{157, 255, 255}, b2{18, 171, 222}, b3{0, 98, 149};
    const std::array<std::array<Rgb, 4>, 4> expected{
        {{a0, a3, b0, b1}, {a1, a2, b1, b1}, {a2, a1, b2, b1}, {a3, a0, b3, b1}}};
    EXPECT_EQ(grid, expected);
}

// Differential mode, flipped (halves on top of each other): base 16/4/31 (5-bit) and the
// differences −1/+3/0; tables 0 {2, 8} and 7 {47, 183}; every index 1 (large positive).
TEST(EtcDecoderTest, DifferentialFlippedBlockClampsAndSplitsRows) {
    const auto grid = colours(bytes({0x87, 0x23, 0xF8, 0x1F, 0x00, 0x00, 0xFF, 0xFF}));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(grid[row][column], (row < 2 ? Rgb{140, 41, 255} : Rgb{255, 240, 255})) << row << "," << column;
        }
    }
}

// Column 0 takes paint colour 0, column 1 colour 2, column 2 colour 1, column 3 colour 3.
TEST(EtcDecoderTest, TAndHModesUseTheirPaintColours) {
    struct Case {
        const char* name;
        QByteArray block;
        std::array<Rgb, 4> paint;
    };
    const QByteArray indices = bytes({0xF0, 0xF0, 0xFF, 0x00});
    const Case cases[] = {
        // T: base 2/4/8 and C/6/3, distance index 5 (32).
        {"T",
         bytes({0x06, 0x48, 0xC6, 0x3B}) + indices,
         {Rgb{34, 68, 136}, {236, 134, 83}, {204, 102, 51}, {172, 70, 19}}},
        // H: base 9/7/5 and 2/E/7, distance index 4 + order bit 1 (32).
        {"H",
         bytes({0x4B, 0xF2, 0x97, 0x3E}) + indices,
         {Rgb{185, 151, 117}, {121, 87, 53}, {66, 255, 151}, {2, 206, 87}}},
    };
    for (const Case& c : cases) {
        const auto grid = colours(c.block);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(grid[row][0], c.paint[0]) << c.name;
            EXPECT_EQ(grid[row][1], c.paint[2]) << c.name;
            EXPECT_EQ(grid[row][2], c.paint[1]) << c.name;
            EXPECT_EQ(grid[row][3], c.paint[3]) << c.name;
        }
    }
}

// Planar: origin 130/0/125, horizontal 255/0/0, vertical 0/255/255 (after expansion).
TEST(EtcDecoderTest, PlanarBlockInterpolatesFromThreeColours) {
    const auto grid = colours(bytes({0x40, 0x00, 0xFB, 0xFF, 0x00, 0x00, 0x1F, 0xFF}));
    EXPECT_EQ(grid[0][0], (Rgb{130, 0, 125}));
    EXPECT_EQ(grid[0][3], (Rgb{224, 0, 31}));
    EXPECT_EQ(grid[3][0], (Rgb{33, 191, 223}));
    EXPECT_EQ(grid[3][3], (Rgb{126, 191, 129}));
    EXPECT_EQ(grid[1][0][1], 64);
    EXPECT_EQ(grid[2][0][1], 128);
}

TEST(EtcDecoderTest, EacAlphaBlockUsesTableAndMultiplierWithClamping) {
    struct Case {
        QByteArray block;
        std::array<int, 16> expected;  // 4 × row + column
    };
    const Case cases[] = {
        // base 100, multiplier 3, table 13; index = pixel number mod 8, pixels down the columns.
        {bytes({100, 0x3D, 0x05, 0x39, 0x77, 0x05, 0x39, 0x77}),
         {97, 100, 97, 100, 94, 103, 94, 103, 91, 106, 91, 106, 70, 127, 70, 127}},
        // base 5, multiplier 2, table 0, every index 3 (−15): clamped to 0.
        {bytes({5, 0x20, 0x6D, 0xB6, 0xDB, 0x6D, 0xB6, 0xDB}), {}},
        // base 250, multiplier 15, table 0, every index 7 (+14): clamped to 255.
        {bytes({250, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        uchar out[16][4] = {};
        EtcDecoder::decodeAlphaBlock(reinterpret_cast<const uchar*>(c.block.constData()), out);
        std::array<int, 16> got{};
        for (int i = 0; i < 16; ++i) got[i] = out[i][3];
        EXPECT_EQ(got, c.expected) << c.block.toHex().constData();
    }
}

TEST(EtcDecoderTest, PunchThroughHidesIndexTwoOnlyWithoutTheOpaqueFlag) {
    // The flipped differential block above; pixel 0 has index 2, pixel 1 index 1, the rest 0.
    const QByteArray transparent = bytes({0x87, 0x23, 0xF8, 0x1D, 0x00, 0x01, 0x00, 0x02});
    const auto grid = colours(transparent, true);
    EXPECT_EQ(alphas(transparent, true)[0], 0);
    EXPECT_EQ(grid[0][0], (Rgb{0, 0, 0}));
    EXPECT_EQ(grid[1][0], (Rgb{140, 41, 255}));  // +8
    EXPECT_EQ(grid[0][1], (Rgb{132, 33, 255}));  // index 0 adds nothing without the opaque flag
    EXPECT_EQ(grid[2][0], (Rgb{123, 57, 255}));

    const QByteArray opaque = bytes({0x87, 0x23, 0xF8, 0x1F, 0x00, 0x01, 0x00, 0x02});
    const auto opaqueGrid = colours(opaque, true);
    EXPECT_EQ(opaqueGrid[0][0], (Rgb{130, 31, 253}));  // −2
    EXPECT_EQ(opaqueGrid[0][1], (Rgb{134, 35, 255}));  // +2
    for (int a : alphas(opaque, true)) EXPECT_EQ(a, 255);

    // T mode without the opaque flag: column 1 (index 2) is hidden.
    const auto tAlpha = alphas(bytes({0x06, 0x48, 0xC6, 0x39, 0xF0, 0xF0, 0xFF, 0x00}), true);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(tAlpha[i], i % 4 == 1 ? 0 : 255) << i;

    // Planar blocks stay opaque whatever the flag says.
    for (int a : alphas(bytes({0x40, 0x00, 0xFB, 0xFD, 0x00, 0x00, 0x1F, 0xFF}), true)) EXPECT_EQ(a, 255);
}

// The mask is built from the block bits on their own; it must hide exactly what the decoder hides.
TEST(EtcDecoderTest, PunchThroughMaskAgreesWithDecodedAlpha) {
    QRandomGenerator random(5);
    const int width = 37, height = 22;  // partial last block row and column
    QByteArray payload(fixtures::blockCount(width, height) * 8, '\0');
    for (char& b : payload) b = char(random.bounded(256));
    const auto image = EtcDecoder::decode(payload, 0, width, height, EtcDecoder::glPunchThrough);
    const auto mask = EtcDecoder::punchThroughMask(payload, 0, width, height);
    ASSERT_TRUE(image && mask);
    int hidden = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool masked = mask->constScanLine(y)[x / 8] & (0x80 >> (x % 8));
            EXPECT_EQ(masked, EngineTestImages::pixelAt(*image, x, y).a == 0) << x << "," << y;
            hidden += masked;
        }
    }
    EXPECT_GT(hidden, 0);
}

TEST(EtcDecoderTest, TextureDecodeRefusesMissingBlocksAndBadSizes) {
    const QByteArray payload(fixtures::blockCount(13, 7) * 8, '\0');
    EXPECT_TRUE(EtcDecoder::decode(payload, 0, 13, 7, EtcDecoder::glRgb));
    EXPECT_FALSE(EtcDecoder::decode(payload.chopped(1), 0, 13, 7, EtcDecoder::glRgb));
    EXPECT_FALSE(EtcDecoder::decode(payload, 1, 13, 7, EtcDecoder::glRgb));
    EXPECT_FALSE(EtcDecoder::decode(payload, 0, 13, 7, EtcDecoder::glRgbaEac));
    EXPECT_FALSE(EtcDecoder::decode(payload, 0, 0, 7, EtcDecoder::glRgb));
    EXPECT_FALSE(EtcDecoder::decode(payload, 0, 13, 7, 0x8D64));
    EXPECT_FALSE(EtcDecoder::punchThroughMask(payload.chopped(8), 0, 13, 7));
}

// The pixels of a partial block beyond the texture are dropped, the rest placed by block.
TEST(EtcDecoderTest, TextureDecodePlacesBlocksRowByRow) {
    const QByteArray red = bytes({0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // individual, +2
    const QByteArray blue = bytes({0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00});
    // 6 × 6: blocks red, blue / blue, red.
    const QByteArray payload = red + blue + blue + red;
    const auto image = EtcDecoder::decode(payload, 0, 6, 6, EtcDecoder::glRgb);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(6, 6));
    EXPECT_EQ(EngineTestImages::pixelAt(*image, 0, 0), (EngineTestImages::Pixel{255, 2, 2, 255}));
    EXPECT_EQ(EngineTestImages::pixelAt(*image, 5, 0), (EngineTestImages::Pixel{2, 2, 255, 255}));
    EXPECT_EQ(EngineTestImages::pixelAt(*image, 0, 5), (EngineTestImages::Pixel{2, 2, 255, 255}));
    EXPECT_EQ(EngineTestImages::pixelAt(*image, 5, 5), (EngineTestImages::Pixel{255, 2, 2, 255}));
}

/*
 * Decodes small ASTC files built in memory and checks size, colours and refusals. Each good block
 * holds one constant colour, so the expected pixels are known without a reference decoder.
 */
#include "Platform/Images/AstcReader.h"

#include "Engine/EngineTestImages.h"
#include "Engine/SpecialFormatFixtures.h"

#include <gtest/gtest.h>

using EngineTestImages::Pixel;
using EngineTestImages::pixelAt;

using fixtures::astcFile;
using fixtures::constantAstcBlock;

TEST(AstcReaderTest, DecodesConstantColourBlocks) {
    // 6 × 4 in 4 × 4 blocks: red on the left, translucent blue on the right.
    const QByteArray file =
        astcFile(4, 4, 1, 6, 4, 1, constantAstcBlock(0xFFFF, 0, 0, 0xFFFF) + constantAstcBlock(0, 0, 0xFFFF, 0x8080));
    ASSERT_TRUE(AstcReader::looksLikeAstc(file));
    const auto image = AstcReader::decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(6, 4));
    // Column 3 is the last of the left block. Column 5 lies in the right block, whose last two
    // columns fall outside the width of 6. The 16-bit alpha 0x8080 comes out as 128.
    EXPECT_EQ(pixelAt(*image, 3, 3), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, 5, 0), (Pixel{0, 0, 255, 128}));
}

TEST(AstcReaderTest, RefusesHostileHeaders) {
    const QByteArray block = constantAstcBlock(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    struct Case {
        const char* name;
        QByteArray file;
    };
    // Each row breaks one thing about a file. An 8 × 4 picture needs two 4 × 4 blocks but gets
    // one, and 15 bytes stop one short of the 16-byte header.
    const Case cases[] = {
        {"missing block", astcFile(4, 4, 1, 8, 4, 1, block)},
        {"3D texture", astcFile(4, 4, 1, 4, 4, 2, block + block)},
        {"3D blocks", astcFile(4, 4, 4, 4, 4, 1, block)},
        {"no such block size", astcFile(3, 3, 1, 3, 3, 1, block)},
        {"zero block size", astcFile(0, 4, 1, 4, 4, 1, block)},
        {"zero width", astcFile(4, 4, 1, 0, 4, 1, block)},
        {"above the pixel cap", astcFile(12, 12, 1, 0xFFFFFF, 0xFFFFFF, 1, block)},
        {"header only", astcFile(4, 4, 1, 4, 4, 1, {}).left(15)},
    };
    for (const Case& c : cases) EXPECT_FALSE(AstcReader::decode(c.file)) << c.name;
    EXPECT_FALSE(AstcReader::looksLikeAstc("PNG"));
}

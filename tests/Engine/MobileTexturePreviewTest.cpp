/*
 * Builds small PKM, KTX and DDS textures in memory from fixture structs and checks how they are
 * recognised, validated and decoded. A test fills in a fixture, serialises it and hands the bytes
 * to the local parse helper, or writes them to a temporary file when the path and its extension
 * matter. Parsing yields an optional description (payload kind, data offset, byte count, flips),
 * and a bad header or short payload must already fail there. Pixels appear only when image() is
 * called on that description, and this second step can still give nothing.
 */
#include "Engine/MobileTexturePreview.h"

#include "Engine/EtcDecoder.h"
#include "Engine/EngineTestImages.h"
#include "Engine/SpecialFormatFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using fixtures::bytes;
using fixtures::writeFile;
using EngineTestImages::Pixel;
using EngineTestImages::pixelAt;

namespace {

// Feeds bytes straight to the parser without a file on disk. The extension defaults to ktx, so PKM
// and DDS tests have to pass their own.
std::optional<MobileTexturePreview> parse(const QByteArray& data, const QString& extension = QStringLiteral("ktx")) {
    return MobileTexturePreview::parse(extension, ByteSource::fromBytes(data));
}

// ETC1 individual-mode blocks of one colour (index 0 adds +2 to each channel).
const QByteArray etcRed = bytes({0xFF, 0x00, 0x00, 0x00, 0, 0, 0, 0});
// Both halves of the block carry the same 4-bit base colour, so blue expands to 255 and the +2 is
// clamped away there, while red and green become 2.
const QByteArray etcBlue = bytes({0x00, 0x00, 0xFF, 0x00, 0, 0, 0, 0});

}  // namespace

// The extension decides only whether a file is looked at; the leading bytes decide which container
// it is read as.
TEST(MobileTexturePreviewTest, ContainerIsChosenByMagicAndExtensionOnlyGates) {
    QTemporaryDir dir;
    const QByteArray ktx = fixtures::build(fixtures::Ktx{});
    // KTX bytes under a .pkm name must still be read as KTX.
    const auto asPkm = MobileTexturePreview::open(writeFile(dir, QStringLiteral("image.pkm"), ktx));
    ASSERT_TRUE(asPkm);
    EXPECT_EQ(asPkm->payload, MobileTexturePreview::Payload(MobileTexturePreview::Atc{ATCAlpha::opaque}));
    // 64 bytes of KTX header plus the 4-byte imageSize field, with no key-value data in between.
    EXPECT_EQ(asPkm->offset, 68);

    // The content is a valid PKM, so the refusal comes from the extension alone.
    EXPECT_FALSE(
        MobileTexturePreview::open(writeFile(dir, QStringLiteral("image.png"), fixtures::build(fixtures::Pkm{}))));
    // Upper case is accepted, and so is an extension that does not match the PKM content.
    EXPECT_TRUE(
        MobileTexturePreview::open(writeFile(dir, QStringLiteral("IMAGE.ATC"), fixtures::build(fixtures::Pkm{}))));
    EXPECT_FALSE(MobileTexturePreview::open(dir.filePath(QStringLiteral("missing.ktx"))));
    EXPECT_FALSE(MobileTexturePreview::open(writeFile(dir, QStringLiteral("empty.dds"), {})));
    // Converting the literal to QByteArray stops at its first NUL, so the parser receives just the
    // 6 bytes of the magic.
    EXPECT_FALSE(parse("PKM 10\0\0\0\0\0\0\0", QStringLiteral("pkm")));  // under 16 bytes
    // Long enough for a PKM header, but no magic matches.
    EXPECT_FALSE(parse(QByteArray(64, 'x')));
}

TEST(MobileTexturePreviewTest, PkmHeaders) {
    struct Case {
        const char* name;
        fixtures::Pkm pkm;
        std::optional<std::uint32_t> format;  // none: rejected
    };
    // Changes magic and format and keeps the fixture's default dimensions, so a refused row
    // differs only in those two fields.
    const auto pkm = [](QByteArray magic, std::uint16_t format) {
        fixtures::Pkm p;
        p.magic = magic;
        p.format = format;
        return p;
    };
    // The extended width must be the width rounded up to whole 4-pixel blocks: 13 needs 16, so
    // repeating 13 is an error.
    fixtures::Pkm wrongExtended = pkm("PKM 20", 1);
    wrongExtended.width = 13;
    wrongExtended.extendedWidth = 13;
    // Height and extended height are both 0 and so agree with each other; the zero itself has to
    // be refused.
    fixtures::Pkm zeroHeight = pkm("PKM 20", 1);
    zeroHeight.height = 0;
    zeroHeight.extendedHeight = 0;
    // Version 1 allows format 0 only, version 2 allows 0, 1, 3 and 4. ETC1 and ETC2 RGB share one
    // decoder format because ETC2 decoding also covers ETC1 blocks.
    const Case cases[] = {
        {"v1 ETC1", pkm("PKM 10", 0), EtcDecoder::glRgb},
        {"v1 format 1", pkm("PKM 10", 1), std::nullopt},
        {"v2 ETC1", pkm("PKM 20", 0), EtcDecoder::glRgb},
        {"v2 ETC2 RGB", pkm("PKM 20", 1), EtcDecoder::glRgb},
        {"v2 old ETC2 RGBA", pkm("PKM 20", 2), std::nullopt},
        {"v2 ETC2 RGBA", pkm("PKM 20", 3), EtcDecoder::glRgbaEac},
        {"v2 punch-through", pkm("PKM 20", 4), EtcDecoder::glPunchThrough},
        {"v2 format 5", pkm("PKM 20", 5), std::nullopt},
        {"version 3", pkm("PKM 30", 0), std::nullopt},
        {"extended width", wrongExtended, std::nullopt},
        {"zero height", zeroHeight, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(fixtures::build(c.pkm), QStringLiteral("pkm"));
        // Checks acceptance and refusal alike, and stops the test on a mismatch so that the fields
        // below are never read from an empty optional.
        ASSERT_EQ(parsed.has_value(), c.format.has_value()) << c.name;
        if (!parsed) continue;
        EXPECT_EQ(parsed->payload, MobileTexturePreview::Payload(MobileTexturePreview::Etc{*c.format})) << c.name;
        // The block data follows the fixed 16-byte PKM header directly.
        EXPECT_EQ(parsed->offset, 16);
        EXPECT_FALSE(parsed->flipX || parsed->flipY);
    }
}

TEST(MobileTexturePreviewTest, PkmPayloadMustBePresent) {
    fixtures::Pkm pkm;
    pkm.width = 13;
    pkm.height = 7;
    pkm.payload = QByteArray(64, '\0');  // 4 × 2 blocks of 8 bytes: 16 + 64 = 80 bytes
    const auto parsed = parse(fixtures::build(pkm), QStringLiteral("pkm"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->byteCount, 64);
    // The blocks cover 16 × 8 pixels; the image is cropped to the real size.
    EXPECT_EQ(parsed->image()->size(), QSize(13, 7));
    // One byte less (79 in all) must fail in parse itself, not later during decoding.
    pkm.payload.chop(1);
    EXPECT_FALSE(parse(fixtures::build(pkm), QStringLiteral("pkm")));
}

TEST(MobileTexturePreviewTest, KtxHeaderFieldsAreChecked) {
    using Edit = void (*)(fixtures::Ktx&);
    struct Case {
        const char* name;
        Edit edit;
    };
    // Each edit is applied to a fresh default file, which is accepted when left alone, so the edit
    // is what causes the refusal.
    const Case rejected[] =
        {
            {"big-endian", [](fixtures::Ktx& k) { k.endianness = 0x01020304; }},
            {"glType", [](fixtures::Ktx& k) { k.glType = 0x1401; }},
            {"glFormat", [](fixtures::Ktx& k) { k.glFormat = 0x1908; }},
            {"depth", [](fixtures::Ktx& k) { k.depth = 1; }},
            {"array", [](fixtures::Ktx& k) { k.arrayElements = 2; }},
            {"cube map", [](fixtures::Ktx& k) { k.faces = 6; }},
            {"ETC2 format", [](fixtures::Ktx& k) { k.internalFormat = 0x9274; }},
            {"zero width",
             [](fixtures::Ktx& k) {
        // Some payload is supplied so that the zero width is not hidden behind an empty data area.
        k.width = 0;
        k.payload = QByteArray(8, '\0');
             }},
            {"width 65536",
             [](fixtures::Ktx& k) {
        k.width = 65536;
        k.payload = QByteArray(8, '\0');
             }},
               {"imageSize",
                [](fixtures::Ktx& k) {
        // The file really holds the 16 bytes it declares; the fault is that imageSize disagrees
        // with what the dimensions and format require.
        k.imageSize = 16;
        k.payload = QByteArray(16, '\0');
                }},
        {"truncated payload",
         [](fixtures::Ktx& k) {
        // The opposite case: the declared size is 8, but only 7 bytes follow.
        k.imageSize = 8;
        k.payload = QByteArray(7, '\0');
         }},
        {"key-value area ends with 2 spare bytes",
         [](fixtures::Ktx& k) { k.keyValue = fixtures::ktxKeyValue("a", "b") + QByteArray(2, '\0'); }},
        {"pair runs past the area",
         [](fixtures::Ktx& k) {
        // This pair occupies 8 bytes, a 4-byte size and 4 bytes of padded content. A size of 9
        // would end at byte 13, outside the area.
        k.keyValue = fixtures::ktxKeyValue("a", "b");
        fixtures::setLe32(k.keyValue, 0, 9);
         }},
        {"pair size near 4 GiB",
         [](fixtures::Ktx& k) {
        k.keyValue = fixtures::ktxKeyValue("a", "b");
        // In 32-bit arithmetic 0xFFFFFFFF + 4 wraps to 3 and would look harmless, so the bounds
        // check must not overflow.
        fixtures::setLe32(k.keyValue, 0, 0xFFFFFFFF);
         }},
        };
    EXPECT_TRUE(parse(fixtures::build(fixtures::Ktx{})));
    for (const Case& c : rejected) {
        fixtures::Ktx ktx;
        c.edit(ktx);
        EXPECT_FALSE(parse(fixtures::build(ktx))) << c.name;
    }

    // A key-value length that points past the end of the file.
    QByteArray lying = fixtures::build(fixtures::Ktx{});
    // Offset 60 is the last header field, the length of the key-value area. Added to the 64-byte
    // header in 32 bits it would wrap to 48, a position inside the file.
    fixtures::setLe32(lying, 60, 0xFFFFFFF0);
    EXPECT_FALSE(parse(lying));
    // One byte short of the 68 needed for the header and imageSize.
    EXPECT_FALSE(parse(fixtures::build(fixtures::Ktx{}).left(67)));
}

TEST(MobileTexturePreviewTest, KtxFormatsAndOrientation) {
    struct Case {
        std::uint32_t internalFormat;
        MobileTexturePreview::Payload payload;
        qint64 byteCount;  // 8 × 8 texture
    };
    // 8 × 8 pixels are four blocks: 8 bytes each make 32, and the ATC formats with alpha use 16
    // each, making 64.
    const Case formats[] = {
        {0x8C92, MobileTexturePreview::Atc{ATCAlpha::opaque}, 32},
        {0x8C93, MobileTexturePreview::Atc{ATCAlpha::explicitAlpha}, 64},
        {0x87EE, MobileTexturePreview::Atc{ATCAlpha::interpolated}, 64},
        {0x8D64, MobileTexturePreview::Etc{EtcDecoder::glRgb}, 32},
    };
    for (const Case& c : formats) {
        fixtures::Ktx ktx;
        ktx.internalFormat = c.internalFormat;
        ktx.width = ktx.height = 8;
        const auto parsed = parse(fixtures::build(ktx));
        ASSERT_TRUE(parsed) << c.internalFormat;
        EXPECT_EQ(parsed->payload, c.payload);
        EXPECT_EQ(parsed->byteCount, c.byteCount);
    }

    struct Orientation {
        QByteArray key, value;
        bool flipX, flipY;
    };
    // "S=l" mirrors left to right and "T=u" top to bottom; an empty value leaves both flips off.
    const Orientation orientations[] = {
        {"KTXorientation", "S=r,T=d", false, false},  {"KTXorientation", "S=l,T=d", true, false},
        {"KTXorientation", "S=r,T=u", false, true},   {"KTXorientation", "S=l,T=u", true, true},
        {"KTXorientationX", "S=l,T=u", false, false},  // the key must end with its NUL
        {"KTXorientation", "", false, false},
    };
    for (const Orientation& o : orientations) {
        fixtures::Ktx ktx;
        // The unrelated pair comes first, so the parser has to step over it, padding included, to
        // reach the orientation.
        ktx.keyValue = fixtures::ktxKeyValue("KTXwriter", "test") + fixtures::ktxKeyValue(o.key, o.value);
        const auto parsed = parse(fixtures::build(ktx));
        ASSERT_TRUE(parsed) << o.value.constData();
        EXPECT_EQ(parsed->flipX, o.flipX) << o.key.constData() << " " << o.value.constData();
        EXPECT_EQ(parsed->flipY, o.flipY) << o.key.constData() << " " << o.value.constData();
        // The key-value area sits before imageSize and pushes the pixel data back by its full
        // length.
        EXPECT_EQ(parsed->offset, 68 + ktx.keyValue.size());
    }
}

TEST(MobileTexturePreviewTest, KtxOrientationFlipsTheDecodedImage) {
    // 4 × 8 ETC1: top block red, bottom block blue; "T=u" shows it mirrored top to bottom.
    for (const std::uint32_t format : {0x8D64u, 0x8C92u}) {
        fixtures::Ktx ktx;
        ktx.internalFormat = format;
        ktx.width = 4;
        ktx.height = 8;
        ktx.keyValue = fixtures::ktxKeyValue("KTXorientation", "S=r,T=u");
        // The ATC blocks start with a little-endian 5-5-5 colour, 0x7C00 for red and 0x001F for
        // blue, and zero indices select that colour for all pixels.
        ktx.payload =
            format == 0x8D64 ? etcRed + etcBlue : bytes({0x00, 0x7C, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0, 0, 0, 0, 0, 0});
        const auto image = parse(fixtures::build(ktx))->image();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
        // Thresholds rather than exact values, so one check serves both decoders.
        EXPECT_GT(pixelAt(*image, 0, 0).b, 200) << format;  // blue on top
        EXPECT_GT(pixelAt(*image, 3, 7).r, 200) << format;  // red at the bottom
    }
}

TEST(MobileTexturePreviewTest, DdsHeaders) {
    using Edit = void (*)(fixtures::Dds&);
    // The size fields must be exactly 124 and 32, and the pixel format flags must include the
    // FourCC bit 0x4, which 0x40 lacks.
    const std::pair<const char*, Edit> rejected[] =
        {
            {"header size", [](fixtures::Dds& d) { d.headerSize = 123; }},
            {"pixel format size", [](fixtures::Dds& d) { d.pixelFormatSize = 31; }},
            {"no FourCC flag", [](fixtures::Dds& d) { d.pixelFormatFlags = 0x40; }},
            {"BC1", [](fixtures::Dds& d) { d.fourCC = "DXT1"; }},
            {"zero height", [](fixtures::Dds& d) { d.height = 0; }},
            {"width 65536",
             [](fixtures::Dds& d) {
        d.width = 65536;
        d.payload = QByteArray(8, '\0');
             }},
            {"truncated payload", [](fixtures::Dds& d) { d.payload = QByteArray(7, '\0'); }},
    };
    for (const auto& [name, edit] : rejected) {
        fixtures::Dds dds;
        edit(dds);
        EXPECT_FALSE(parse(fixtures::build(dds), QStringLiteral("dds"))) << name;
    }
    // The 4-byte magic and 124-byte header need 128 bytes; this is one less.
    EXPECT_FALSE(parse(fixtures::build(fixtures::Dds{}).left(127), QStringLiteral("dds")));

    const std::pair<QByteArray, ATCAlpha> accepted[] = {
        {"ATC ", ATCAlpha::opaque}, {"ATCA", ATCAlpha::explicitAlpha}, {"ATCI", ATCAlpha::interpolated}};
    for (const auto& [fourCC, alpha] : accepted) {
        fixtures::Dds dds;
        dds.fourCC = fourCC;
        // 6 × 3 pixels round up to 2 × 1 blocks, so 16 bytes for opaque ATC and 32 with alpha,
        // while the image keeps its 6 × 3 size.
        dds.width = 6;
        dds.height = 3;
        const auto parsed = parse(fixtures::build(dds), QStringLiteral("dds"));
        ASSERT_TRUE(parsed) << fourCC.constData();
        EXPECT_EQ(parsed->payload, MobileTexturePreview::Payload(MobileTexturePreview::Atc{alpha}));
        EXPECT_EQ(parsed->offset, 128);
        EXPECT_EQ(parsed->byteCount, alpha == ATCAlpha::opaque ? 16 : 32);
        EXPECT_EQ(parsed->image()->size(), QSize(6, 3));
    }
}

TEST(MobileTexturePreviewTest, PunchThroughBlocksWithOpaqueFlagStayOpaque) {
    fixtures::Pkm pkm;
    pkm.format = 4;
    // Four blocks, hence the block repeated four times in the payload.
    pkm.width = pkm.height = 8;
    // Differential blocks, opaque flag set, every index 2.
    pkm.payload = fixtures::repeated(bytes({0x80, 0x80, 0x80, 0x02, 0xFF, 0xFF, 0x00, 0x00}), 4);
    const auto opaque = parse(fixtures::build(pkm), QStringLiteral("pkm"))->image();
    ASSERT_TRUE(opaque);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(pixelAt(*opaque, x, y).a, 255) << x << "," << y;

    // Only the flag bit 0x02 in the fourth byte is cleared. Index 2 now means a transparent pixel,
    // and its colour must be zero too, as premultiplied pixels require.
    pkm.payload = fixtures::repeated(bytes({0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00}), 4);
    const auto hidden = parse(fixtures::build(pkm), QStringLiteral("pkm"))->image();
    ASSERT_TRUE(hidden);
    EXPECT_EQ(pixelAt(*hidden, 3, 5), (Pixel{0, 0, 0, 0}));
}

TEST(MobileTexturePreviewTest, EacAlphaTexturesComeOutPremultiplied) {
    fixtures::Pkm pkm;
    pkm.format = 3;
    pkm.width = 5;
    pkm.height = 2;
    // EAC alpha: base 128, multiplier 0 (every pixel 128); then the red ETC block.
    const QByteArray block = bytes({128, 0x00, 0, 0, 0, 0, 0, 0}) + etcRed;
    // Width 5 needs a second block. Each block is 16 bytes, alpha first and colour after it.
    pkm.payload = block + block;
    const auto image = parse(fixtures::build(pkm), QStringLiteral("pkm"))->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(5, 2));
    // Pixel (4, 1) lies in the second block. The decoded colour (255, 2, 2) scaled by 128/255
    // gives (128, 1, 1).
    EXPECT_EQ(pixelAt(*image, 4, 1), (Pixel{128, 1, 1, 128}));
}

TEST(MobileTexturePreviewTest, EtcAbovePixelCapGivesNoImageAndThumbnailsShrink) {
    fixtures::Pkm pkm;
    pkm.width = 9000;
    pkm.height = 8000;  // 72,000,000 pixels
    // Parsing succeeds because the header is valid and the payload complete; the pixel cap applies
    // only when an image is requested.
    const auto huge = parse(fixtures::build(pkm), QStringLiteral("pkm"));
    ASSERT_TRUE(huge);
    EXPECT_FALSE(huge->image());
    // The cap counts the texture's own pixels, so asking for a small thumbnail does not get round
    // it.
    EXPECT_FALSE(huge->image(64));

    fixtures::Pkm small;
    small.width = 40;
    small.height = 20;
    const auto texture = parse(fixtures::build(small), QStringLiteral("pkm"));
    // The argument limits the longer side: 40 × 20 becomes 10 × 5. A limit above the texture's
    // size does not enlarge it.
    EXPECT_EQ(texture->image(10)->size(), QSize(10, 5));
    EXPECT_EQ(texture->image(100)->size(), QSize(40, 20));
}

/*
 * Checks two independent readers of Photoshop files on documents built in memory. One walks the
 * image resources and reports whether the version information says that no merged picture was
 * stored; whatever it cannot read must count as false. The other decodes that merged picture, raw
 * or PackBits, into a premultiplied image and must return nothing for unsupported, inconsistent or
 * truncated input. Damaged files are made from a valid one by changing a field or cutting the end.
 */
#include "Engine/PhotoshopPreview.h"

#include "Engine/EngineTestImages.h"
#include "Engine/SpecialFormatFixtures.h"

#include <gtest/gtest.h>

using EngineTestImages::Pixel;
using EngineTestImages::pixelAt;
using fixtures::bytes;

namespace {

// Wraps a resource section in an otherwise default document. The 12 filler bytes are the three raw
// planes of a 2 × 2 RGB picture.
QByteArray withResources(const QByteArray& resources) {
    fixtures::Psd psd;
    psd.resources = resources;
    psd.imageData = QByteArray(12, '\x7F');
    return fixtures::build(psd);
}

}  // namespace

TEST(PhotoshopPreviewTest, VersionInformationDecidesMissingComposite) {
    // The 7 data bytes are padded to 8 in the file. A reader that skipped only 7 would look for
    // the next resource signature one byte early.
    const QByteArray thumbnail = fixtures::psdResource(0x040C, "Thumb", QByteArray(7, 'x'));  // odd sizes
    struct Case {
        const char* name;
        QByteArray file;
        bool missing;
    };
    // The answer is the reverse of the stored flag. A version block that is too short is passed
    // over and the search goes on, whereas a wrong signature ends it, even with a good block
    // behind.
    const Case cases[] = {
        {"flag 1", withResources(fixtures::psdVersionInfo(true)), false},
        {"flag 0", withResources(fixtures::psdVersionInfo(false)), true},
        {"after a named resource", withResources(thumbnail + fixtures::psdVersionInfo(false)), true},
        {"after an empty name",
         withResources(fixtures::psdResource(0x03ED, {}, QByteArray(16, '\0')) + fixtures::psdVersionInfo(false)),
         true},
        {"no version information", withResources(thumbnail), false},
        {"short version information skipped",
         withResources(fixtures::psdResource(0x0421, {}, bytes({0, 0, 0, 1})) + fixtures::psdVersionInfo(false)), true},
        {"broken first signature", withResources("8BIX" + fixtures::psdVersionInfo(false).mid(4)), false},
        {"broken second signature", withResources(thumbnail + "MIB8" + fixtures::psdVersionInfo(false).mid(4)), false},
        {"not a Photoshop file", "8BPX" + withResources(fixtures::psdVersionInfo(false)).mid(4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhotoshopPreview::declaresMissingCompositeInData(c.file), c.missing) << c.name;
}

// Hostile lengths: nothing may be read outside the file or the resource section.
TEST(PhotoshopPreviewTest, LyingLengthsGiveFalse) {
    // Answers true when intact, so a false from a patched copy is the effect of the patch.
    const QByteArray good = withResources(fixtures::psdVersionInfo(false));
    ASSERT_TRUE(PhotoshopPreview::declaresMissingCompositeInData(good));
    // The 26-byte header is followed by the 4-byte colour mode length, which is zero here. The
    // resource length is therefore at 30 and the first resource at 34.
    const qint64 resourcesLengthAt = 30;  // no colour mode data
    // Overwrites four bytes in a copy of the good file, high byte first, as Photoshop files store
    // numbers.
    const auto patched = [&](qint64 at, std::uint32_t value) {
        QByteArray file = good;
        for (int i = 0; i < 4; ++i) file[at + i] = char(value >> (24 - 8 * i));
        return file;
    };
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(patched(26, 0xFFFFFFFF)));  // colour mode data
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(patched(resourcesLengthAt, 0xFFFFFFF0)));
    // Data size of the version block running past the section end.
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(patched(resourcesLengthAt + 4 + 8, 0x7FFFFFFF)));
    // A section that ends inside the block: fewer than 12 bytes left, or the data cut off.
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(patched(resourcesLengthAt, 11)));
    // The 12 bytes before the data (signature 4, id 2, empty name 2, size 4) fit, but only 2 data
    // bytes remain inside the section.
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(patched(resourcesLengthAt, 14)));
    // Cuts the resource length field itself, leaving 3 of its 4 bytes.
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(good.left(33)));
    // Tries every truncation for reads out of bounds only. The result is not compared, because a
    // longer prefix can already contain the whole version block and rightly give true.
    for (qint64 size = 0; size < good.size(); ++size) PhotoshopPreview::declaresMissingCompositeInData(good.left(size));
    // The name length byte may point past the section.
    QByteArray longName = good;
    // The name length follows the 4-byte signature and 2-byte id. A 255-byte name would put the
    // data size field beyond the section.
    longName[resourcesLengthAt + 4 + 6] = char(0xFF);
    EXPECT_FALSE(PhotoshopPreview::declaresMissingCompositeInData(longName));
}

TEST(PhotoshopPreviewTest, CompositeDecodesRawAndPackBits) {
    // 2 × 2 RGB, raw planes: R, G, B.
    fixtures::Psd rgb;
    rgb.imageData = bytes({255, 0, 10, 20, /* G */ 0, 255, 30, 40, /* B */ 0, 0, 50, 60});
    const auto raw = PhotoshopPreview::compositeFromData(fixtures::build(rgb));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(raw->size(), QSize(2, 2));
    EXPECT_EQ(pixelAt(*raw, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*raw, 1, 0), (Pixel{0, 255, 0, 255}));
    // The last pixel takes the fourth byte of each plane: 20, 40 and 60.
    EXPECT_EQ(pixelAt(*raw, 1, 1), (Pixel{20, 40, 60, 255}));

    // 3 × 1 RGBA with PackBits: literal rows for R, G, B, A; alpha 0, 128, 255.
    fixtures::Psd rgba;
    rgba.channels = 4;
    rgba.width = 3;
    rgba.height = 1;
    rgba.compression = 1;
    // One packed row per channel, since the picture is one pixel high; the table of row lengths
    // precedes the rows.
    rgba.imageData = fixtures::packBitsChannels(
        {bytes({200, 200, 200}), bytes({100, 100, 100}), bytes({0, 0, 0}), bytes({0, 128, 255})});
    const auto packed = PhotoshopPreview::compositeFromData(fixtures::build(rgba));
    ASSERT_TRUE(packed);
    EXPECT_EQ(pixelAt(*packed, 0, 0).a, 0);
    // Colours are multiplied by alpha: 200 · 128 / 255 gives 100, and 100 · 128 / 255 gives 50.
    EXPECT_EQ(pixelAt(*packed, 1, 0), (Pixel{100, 50, 0, 128}));
    EXPECT_EQ(pixelAt(*packed, 2, 0), (Pixel{200, 100, 0, 255}));

    // 4 × 1 greyscale with a repeat run (−3: four copies) in PackBits.
    fixtures::Psd grey;
    grey.channels = 1;
    grey.mode = 1;
    grey.width = 4;
    grey.height = 1;
    grey.compression = 1;
    // The first two bytes are the big-endian packed length of the only row, 2; the run itself
    // follows.
    grey.imageData = bytes({0, 2, 0xFD, 77});
    const auto greyImage = PhotoshopPreview::compositeFromData(fixtures::build(grey));
    ASSERT_TRUE(greyImage);
    EXPECT_EQ(pixelAt(*greyImage, 3, 0), (Pixel{77, 77, 77, 255}));

    // Extra channels beyond the alpha channel are ignored.
    fixtures::Psd extra = rgb;
    // The 8 added bytes form two more 2 × 2 planes. The fourth channel becomes an opaque alpha, so
    // the expected pixel is the same as without them.
    extra.channels = 5;
    extra.imageData += QByteArray(8, char(255));
    EXPECT_EQ(pixelAt(*PhotoshopPreview::compositeFromData(fixtures::build(extra)), 1, 1), (Pixel{20, 40, 60, 255}));
}

TEST(PhotoshopPreviewTest, CompositeRefusesWhatItCannotReadSafely) {
    using Edit = void (*)(fixtures::Psd&);
    const std::pair<const char*, Edit> cases[] =
        {
            {"16-bit", [](fixtures::Psd& p) { p.depth = 16; }},
            {"CMYK",
             [](fixtures::Psd& p) {
        p.mode = 4;
        p.channels = 4;
             }},
            {"indexed",
             [](fixtures::Psd& p) {
        // The single plane needs 4 bytes and has them, so the colour mode is what must be refused.
        p.mode = 2;
        p.channels = 1;
             }},
                                       {"large document format", [](fixtures::Psd& p) { p.version = 2; }},
                                       {"ZIP", [](fixtures::Psd& p) { p.compression = 2; }},
                                       {"too few channels", [](fixtures::Psd& p) { p.channels = 2; }},
                                       {"zero width", [](fixtures::Psd& p) { p.width = 0; }},
                                       {"truncated raw planes", [](fixtures::Psd& p) { p.imageData.chop(1); }},
                                       {"huge size with little data",
                                        [](fixtures::Psd& p) { p.width = p.height = 30000; }},
                                       {"above the pixel cap",
                                        [](fixtures::Psd& p) {
        // 90,000,000 pixels.
        p.width = 30000;
        p.height = 3000;
                                        }},
        {"layer section past the end",
         [](fixtures::Psd& p) {
        p.layers = QByteArray(3, '\0');
        p.imageData.clear();
         }},
        {"row count past the data",
         [](fixtures::Psd& p) {
        p.compression = 1;
        p.imageData = fixtures::packBitsChannels(
            {bytes({1, 2}), bytes({3, 4}), bytes({5, 6}), bytes({7, 8}), bytes({1, 2}), bytes({3, 4})});
        // Three channels of two rows give six 2-byte lengths, 12 bytes in all. Byte 11 is the low
        // half of the last one, which now claims 200 bytes where 3 exist.
        p.imageData[11] = char(200);
         }},
        {"row unpacks too long",
         [](fixtures::Psd& p) {
        p.compression = 1;
        // The first row yields 3 pixels for a width of 2.
        p.imageData = fixtures::packBitsChannels(
            {bytes({1, 2, 3}), bytes({3, 4}), bytes({5, 6}), bytes({7, 8}), bytes({1, 2}), bytes({3, 4})});
         }},
        {"repeat run past the row",
         [](fixtures::Psd& p) {
        p.compression = 1;
        p.imageData = fixtures::packBitsChannels(
            {bytes({1, 2}), bytes({3, 4}), bytes({5, 6}), bytes({7, 8}), bytes({1, 2}), bytes({3, 4})});
        // Byte 12 is the first one after the length table, the control byte of the first row.
        p.imageData[12] = char(0x81);  // −127: 128 copies into a 2-pixel row
         }},
        {"huge packed size with tiny rows",
         [](fixtures::Psd& p) {
        p.compression = 1;
        p.width = p.height = 8000;
        // The table of 24,000 row lengths is complete but all zero, so no row holds any data for
        // the 64,000,000 pixels claimed.
        p.imageData = QByteArray(3 * 8000 * 2, '\0');
         }},
        };
    for (const auto& [name, edit] : cases) {
        fixtures::Psd psd;
        psd.imageData = QByteArray(12, '\x40');
        edit(psd);
        EXPECT_FALSE(PhotoshopPreview::compositeFromData(fixtures::build(psd))) << name;
    }
    fixtures::Psd plain;
    plain.imageData = QByteArray(12, '\x40');
    const QByteArray good = fixtures::build(plain);
    ASSERT_TRUE(PhotoshopPreview::compositeFromData(good));
    // The picture data is the last section, so unlike the resource check every shorter prefix must
    // be refused.
    for (qint64 size = 0; size < good.size(); ++size)
        EXPECT_FALSE(PhotoshopPreview::compositeFromData(good.left(size))) << size;
}

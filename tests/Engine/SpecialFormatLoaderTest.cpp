/*
 * Feeds generated image files to ImageIOHelper::loadImage and checks which reader gets the final
 * say. Textures that their own reader rejects fall through to the ordinary decoders, while PDF and
 * SVG files are settled by the vector path alone. A test builds the fixture bytes, writes them
 * into its own temporary directory under a chosen extension, loads the path, then compares size
 * and pixels or expects an unreadable-file error carrying that path.
 */
#include "Engine/ImageIOHelper.h"

#include "Engine/EngineTestImages.h"
#include "Engine/SpecialFormatFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using EngineTestImages::Pixel;
using EngineTestImages::pixelAt;
using fixtures::bytes;

namespace {

// The QTemporaryDir deletes its folder when this object goes out of scope, so it has to stay alive
// until the last load of a test.
struct Files {
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& data) { return fixtures::writeFile(dir, name, data); }
};

// Encodes in memory, so the same PNG data can be written under a misleading extension. The 3 by 2
// size lets a caller recognise the picture after decoding.
QByteArray pngBytes(QColor colour) {
    QImage image(3, 2, QImage::Format_RGBA8888);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Tests for failure first, because error() may only be read when no value is held. The comparison
// includes the path, so an error naming another file does not pass.
bool isUnreadable(const std::expected<QImage, ImageIOError>& result, const QString& path) {
    return !result && result.error() == ImageIOError::unreadableFile(path);
}

}  // namespace

TEST(SpecialFormatLoaderTest, TexturesGoFirstAndRejectedOnesReachTheOrdinaryDecoders) {
    Files files;
    fixtures::Ktx ktx;
    ktx.payload = bytes({0x00, 0x7C, 0, 0, 0, 0, 0, 0});  // ATC, red
    const auto texture = ImageIOHelper::loadImage(files.write(QStringLiteral("red.ktx"), fixtures::build(ktx)));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(ImageIOHelper::followsConvention(*texture));
    EXPECT_EQ(pixelAt(*texture, 3, 3), (Pixel{255, 0, 0, 255}));

    // A PNG under a texture extension: the texture reader rejects it, the ordinary path reads it.
    const auto png = ImageIOHelper::loadImage(files.write(QStringLiteral("picture.ktx"), pngBytes(Qt::blue)));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), QSize(3, 2));

    // Accepted by the texture reader but over its pixel cap: unreadable, not handed on.
    fixtures::Pkm huge;
    // 9000 by 8000 is 72 million pixels, which the header alone declares.
    huge.width = 9000;
    huge.height = 8000;
    const QString hugePath = files.write(QStringLiteral("huge.pkm"), fixtures::build(huge));
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(hugePath), hugePath));

    // A broken texture that nothing else can read either.
    const QString broken = files.write(QStringLiteral("broken.dds"), fixtures::build(fixtures::Dds{}).left(130));
    // The DDS magic and header take 128 bytes, so cutting at 130 leaves at most two bytes after
    // them.
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(broken), broken));
}

TEST(SpecialFormatLoaderTest, AstcReachesTheOrdinaryDecoders) {
    Files files;
    const QByteArray green = fixtures::constantAstcBlock(0, 0xFFFF, 0, 0xFFFF);
    // A 9 by 3 image in 8 by 8 blocks needs two blocks across and one down, hence two green
    // blocks. Pixel (8, 2) below lies in the second one, so both must be decoded.
    const auto astc = ImageIOHelper::loadImage(
        files.write(QStringLiteral("t.astc"), fixtures::astcFile(8, 8, 1, 9, 3, 1, green + green)));
    ASSERT_TRUE(astc);
    EXPECT_TRUE(ImageIOHelper::followsConvention(*astc));
    EXPECT_EQ(pixelAt(*astc, 8, 2), (Pixel{0, 255, 0, 255}));
    // The same bytes are loaded directly, with no path or extension to hint at the format.
    EXPECT_EQ(ImageIOHelper::loadImage(fixtures::astcFile(8, 8, 1, 9, 3, 1, green + green))->size(), QSize(9, 3));
    // Only one of the two blocks the header calls for is present.
    const QString truncated = files.write(QStringLiteral("short.astc"), fixtures::astcFile(8, 8, 1, 9, 3, 1, green));
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(truncated), truncated));
}

TEST(SpecialFormatLoaderTest, PhotoshopCompositeCheckAndDecoding) {
    Files files;
    fixtures::Psd psd;
    // Channels are stored one after another, four bytes each for a 2 by 2 image. Pixel (1, 1) is
    // the fourth byte of each plane: 20, 40 and 60.
    psd.imageData = bytes({255, 0, 10, 20, 0, 255, 30, 40, 0, 0, 50, 60});
    psd.resources = fixtures::psdVersionInfo(true);
    const auto withComposite = ImageIOHelper::loadImage(files.write(QStringLiteral("a.psd"), fixtures::build(psd)));
    ASSERT_TRUE(withComposite);
    EXPECT_EQ(pixelAt(*withComposite, 1, 1), (Pixel{20, 40, 60, 255}));

    // The image data is unchanged; only the flag now says there is no real composite, and that is
    // enough to refuse the file. The upper-case extension must get the same check.
    psd.resources = fixtures::psdVersionInfo(false);
    const QString missing = files.write(QStringLiteral("b.PSD"), fixtures::build(psd));
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(missing), missing));

    // Dropping the resources removes the false flag of the previous case, so it cannot be what
    // refuses the 16-bit file.
    psd.resources.clear();
    psd.depth = 16;
    const QString sixteen = files.write(QStringLiteral("c.psd"), fixtures::build(psd));
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(sixteen), sixteen));
}

TEST(SpecialFormatLoaderTest, PdfAndSvgAreRasterisedAndNeverHandedOn) {
    Files files;
    // The pages differ in size, so 30 by 20 shows that the first one was loaded. It has no
    // content, and its pixels still come out opaque white.
    const auto pdf = ImageIOHelper::loadImage(files.write(
        QStringLiteral("DOC.PDF"), fixtures::pdfDocument({fixtures::PdfPage{QRectF(0, 0, 30, 20), {}, 0, {}},
                                                          fixtures::PdfPage{QRectF(0, 0, 50, 50), {}, 0, {}}})));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->size(), QSize(30, 20));
    EXPECT_EQ(pixelAt(*pdf, 0, 0), (Pixel{255, 255, 255, 255}));

    const QString locked =
        files.write(QStringLiteral("locked.pdf"), fixtures::pdfDocument({fixtures::PdfPage{}}, true));
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(locked), locked));

    // PNG bytes named .svg: the SVG reader fails and the file is not given to the PNG decoder.
    const QString notSvg = files.write(QStringLiteral("image.svg"), pngBytes(Qt::red));
    EXPECT_TRUE(isUnreadable(ImageIOHelper::loadImage(notSvg), notSvg));

    // An empty drawing stays transparent, unlike the empty PDF page above, which gets a white
    // background.
    const auto svg = ImageIOHelper::loadImage(
        files.write(QStringLiteral("dot.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"/>)"));
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->size(), QSize(8, 4));
    EXPECT_EQ(pixelAt(*svg, 1, 1).a, 0);
}

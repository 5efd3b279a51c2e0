/*
 * Checks that loading through ImageIOHelper gives exactly the pixels that Qt's reader alone gives.
 * The cases are JPEGs made in memory, some turned, tagged with a colour profile, cut short or
 * damaged, with one PNG among them. Each is written to a temporary folder, decoded through
 * throughQt for the expected image, then loaded both by path and from bytes. Where Qt's reader
 * gives nothing, the loader has to refuse the file as well.
 */
#include "Engine/ImageIOHelper.h"
#include "Platform/Images/QtImageDecoder.h"
#include "support/BrowseFixtures.h"
#include "support/JpegFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Colour that changes from pixel to pixel, so chroma subsampling and any turn show.
QImage pattern(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Each channel wraps at 256 and seed shifts only red: with seed 1 a row starts with red
        // 50, 57, 64.
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + seed * 50) % 256, (y * 3) % 256, (x * y) % 256));
    }
    return image;
}

QByteArray jpeg(const QImage& image, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QByteArray withProfile(QImage image, QColorSpace::NamedColorSpace space) {
    // This only tags the pixels and converts nothing, so the same numbers stand for other colours
    // in the written file. The image came in by value, so the caller's keeps its own tag.
    image.setColorSpace(QColorSpace(space));
    return jpeg(image);
}

// An APP1 segment of XMP, placed right after SOI: Qt's reader and ours must both still find the
// EXIF block after it.
QByteArray withXmpFirst(QByteArray bytes) {
    // The length is given because there is a NUL inside: 28 characters of identifier, the NUL and
    // 12 of XML make 41.
    const QByteArray payload("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
    QByteArray segment("\xFF\xE1", 2);
    // The segment length is big-endian and counts its own two bytes but not the marker: 41 + 2 =
    // 43, stored as 00 2B.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff)).append(payload);
    return bytes.insert(2, segment);
}

// The entropy-coded data from the middle on changed: an early end-of-image marker, or zeros that
// libjpeg takes without a word.
QByteArray withScanDataReplaced(QByteArray bytes, const QByteArray& replacement) {
    const qsizetype scan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    // Halfway between the last start-of-scan marker and the end: with the marker at 600 in 10600
    // bytes, the change begins at 5600. As many bytes go out as come in, so the file keeps its
    // size.
    return bytes.replace((scan + bytes.size()) / 2, replacement.size(), replacement);
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes, int orientation = 0) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // The bytes must be on disk before writeExif opens the file by its path. Orientation 0 adds no
    // EXIF block.
    file.close();
    if (orientation > 0) BrowseFixtures::writeExif(path, {}, {}, {{"Exif.Image.Orientation", {uint16_t(orientation)}}});
    return path;
}

// What Qt's reader alone makes of the file: the pixels every JPEG had before libjpeg read colour
// JPEGs itself.
QImage throughQt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto decoded = QtImageDecoder::decode(file.readAll());
    // A null image stands for both failures, a file that can't be opened and one that can't be
    // decoded. normalize gets no orientation, so a turn must already be in the decoded image.
    return decoded ? ImageIOHelper::normalize(*decoded) : QImage();
}

}  // namespace

TEST(ImageIOHelperJpegTest, GivesThePixelsQtsReaderGives) {
    QTemporaryDir dir;
    const QImage wide = pattern(301, 203, 1);
    QImage grey(64, 48, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) std::memset(grey.scanLine(y), y * 5, size_t(grey.width()));
    const QByteArray plain = jpeg(wide);
    QByteArray extraneous = plain;
    extraneous.insert(plain.indexOf(QByteArray("\xFF\xDB", 2)), QByteArray(3, '\x11'));  // bytes before a marker
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pattern(40, 30, 3).save(&buffer, "PNG"));
    }
    struct Case {
        QString name;
        QByteArray bytes;
        int orientation = 0;
    };
    const Case cases[] = {
        {QStringLiteral("plain.jpg"), plain},
        {QStringLiteral("mirrored2.jpg"), plain, 2},
        {QStringLiteral("turned3.jpg"), plain, 3},
        {QStringLiteral("flipped4.jpg"), plain, 4},
        {QStringLiteral("transposed5.jpg"), plain, 5},
        {QStringLiteral("turned6.jpg"), plain, 6},
        {QStringLiteral("transverse7.jpg"), plain, 7},
        {QStringLiteral("turned8.jpg"), plain, 8},
        {QStringLiteral("xmp-first6.jpg"), withXmpFirst(plain), 6},
        {QStringLiteral("progressive.jpg"), jpeg(wide, true), 6},
        {QStringLiteral("p3.jpg"), withProfile(pattern(120, 90, 2), QColorSpace::DisplayP3)},
        {QStringLiteral("adobe.jpg"), withProfile(pattern(120, 90, 4), QColorSpace::AdobeRgb)},
        {QStringLiteral("prophoto.jpg"), withProfile(pattern(120, 90, 5), QColorSpace::ProPhotoRgb)},
        {QStringLiteral("large-p3.jpg"), withProfile(pattern(2400, 1000, 6), QColorSpace::DisplayP3),
         8},  // own mapping
        {QStringLiteral("grey.jpg"), jpeg(grey)},
        {QStringLiteral("cmyk.jpg"), JpegFixtures::cmykJpeg(72, 40)},
        {QStringLiteral("cut.jpg"), plain.left(plain.size() * 2 / 3)},
        {QStringLiteral("cut-progressive.jpg"), jpeg(wide, true).left(plain.size() / 2)},
        {QStringLiteral("early-end.jpg"), withScanDataReplaced(plain, QByteArray("\xFF\xD9", 2))},
        {QStringLiteral("zeroed.jpg"), withScanDataReplaced(plain, QByteArray(64, '\0'))},
        {QStringLiteral("extraneous.jpg"), extraneous},
        {QStringLiteral("header-only.jpg"), plain.left(40)},
        {QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 no picture")},
        {QStringLiteral("p.png"), png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = write(dir, c.name, c.bytes, c.orientation);
        const QImage expected = throughQt(path);
        const auto loaded = ImageIOHelper::loadImage(path);
        // Both sides must agree on refusals too, so the damaged cases need no note of which ones
        // are readable.
        ASSERT_EQ(loaded.has_value(), !expected.isNull());
        if (!loaded) continue;
        EXPECT_TRUE(ImageIOHelper::followsConvention(*loaded));
        EXPECT_EQ(loaded->size(), expected.size());
        EXPECT_TRUE(*loaded == expected);
        // Read back from disk, since c.bytes lacks the orientation that write added to the file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto fromBytes = ImageIOHelper::loadImage(file.readAll());
        ASSERT_TRUE(fromBytes);
        EXPECT_TRUE(*fromBytes == expected);
    }
    // The comparison above would also pass if neither side turned the picture, so one size is
    // checked by number: 301x203 turned a quarter is 203x301.
    EXPECT_EQ(ImageIOHelper::loadImage(dir.filePath(QStringLiteral("turned6.jpg")))->size(), QSize(203, 301));
    EXPECT_FALSE(ImageIOHelper::loadImage(dir.filePath(QStringLiteral("missing.jpg"))));
}

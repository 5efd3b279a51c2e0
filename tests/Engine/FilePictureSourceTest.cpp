/*
 * Checks a picture source built from a list of file paths against ImageIOHelper::loadImage, which
 * serves as the reference for both sizes and pixels. The list mixes EXIF orientations, a Display
 * P3 picture, a grey one, a PNG and two paths that give no picture, and one index is used for the
 * path, the size and the picture. A second test follows a pixel buffer by its address from one
 * released picture to the next. The files are written to a temporary directory that outlives the
 * source reading them.
 */
#include "Engine/FilePictureSource.h"
#include "Engine/ImageIOHelper.h"
#include "support/BrowseFixtures.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Colour that changes from pixel to pixel, so chroma subsampling and any turn show.
QImage pattern(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // The seed moves only red: with seed 1 the pixel at (10, 20) is (120, 60, 200).
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + seed * 50) % 256, (y * 3) % 256, (x * y) % 256));
    }
    return image;
}

// A JPEG file of the picture, with an EXIF orientation when given.
QString jpegFile(const QTemporaryDir& dir, const QString& name, const QImage& image, int orientation = 0) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    // The tag is added after the save, so the turned files start from the same encoded pixels as
    // the plain one.
    if (orientation > 0) BrowseFixtures::writeExif(path, {}, {}, {{"Exif.Image.Orientation", {uint16_t(orientation)}}});
    return path;
}

}  // namespace

TEST(FilePictureSourceTest, GivesThePicturesLoadImageGives) {
    QTemporaryDir dir;
    // The unequal sides make a swap visible, and neither is a multiple of 8, so the JPEG's edge
    // blocks are only partly filled.
    QImage wide = pattern(301, 203, 1);
    QImage p3 = pattern(120, 90, 2);
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QImage grey(64, 48, QImage::Format_Grayscale8);
    grey.fill(90);
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(pattern(40, 30, 3).save(png));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes open like a JPEG, so only decoding can show that there is no picture.
        file.write("\xFF\xD8\xFF\xE0 no picture");
    }
    const QStringList paths{
        jpegFile(dir, QStringLiteral("plain.jpg"), wide),
        jpegFile(dir, QStringLiteral("turned6.jpg"), wide, 6),
        jpegFile(dir, QStringLiteral("turned3.jpg"), wide, 3),
        jpegFile(dir, QStringLiteral("mirrored2.jpg"), wide, 2),
        jpegFile(dir, QStringLiteral("transposed5.jpg"), wide, 5),
        jpegFile(dir, QStringLiteral("p3.jpg"), p3),      // converted to sRGB
        jpegFile(dir, QStringLiteral("grey.jpg"), grey),  // left to Qt's reader
        png,
        broken,
        dir.filePath(QStringLiteral("missing.jpg")),
    };
    FilePictureSource source(paths);
    const std::vector<QSizeF> sizes = source.uprightSizes();
    ASSERT_EQ(sizes.size(), std::size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        // For the broken and missing files the expected picture is null and its size 0×0, so the
        // source must keep an entry for them and not drop it.
        const QImage expected = ImageIOHelper::loadImage(paths[i]).value_or(QImage());
        const QImage picture = source.picture(i);
        EXPECT_EQ(sizes[std::size_t(i)], QSizeF(expected.size()));
        EXPECT_EQ(picture.isNull(), expected.isNull());
        if (expected.isNull()) continue;
        EXPECT_TRUE(ImageIOHelper::followsConvention(picture));
        EXPECT_TRUE(picture == expected);
    }
    // Orientation 6 is a quarter turn, so the stored 301×203 must be reported as 203×301.
    EXPECT_EQ(sizes[1], QSizeF(203, 301));
    // An index one past the end gives a null picture.
    EXPECT_TRUE(source.picture(paths.size()).isNull());
}

TEST(FilePictureSourceTest, APictureThatWentLendsItsMemoryToTheNext) {
    QTemporaryDir dir;
    FilePictureSource source({jpegFile(dir, QStringLiteral("a.jpg"), pattern(200, 100, 1)),
                              jpegFile(dir, QStringLiteral("b.jpg"), pattern(100, 200, 2))});
    QImage first = source.picture(0);
    // constBits() does not detach, whereas bits() could copy the pixels and give another address.
    const uchar* const memory = first.constBits();
    // The test lets go of its picture before asking for the next. Both have 20,000 pixels, so the
    // buffer fits although the sides are swapped.
    first = QImage();
    EXPECT_EQ(source.picture(1).constBits(), memory);
}

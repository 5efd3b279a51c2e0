/*
 * Checks that a JPEG encoded band by band is byte for byte the file QImageWriter makes of the
 * whole picture at the same quality, and that wrong row counts, widths or devices are reported as
 * failures. A generated picture goes through both writers into memory buffers, and the two byte
 * arrays are compared. A band writer takes its bands from top to bottom, and the file counts only
 * once finish() has returned true.
 */
#include "Platform/Images/JpegBandWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Red gets pseudo-random noise of 0 to 15 from the seed's top four bits. The seed starts at 99 on
// each call, so equal arguments give equal pictures and a failure can be repeated.
QImage picture(QSize size, QImage::Format format) {
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 99;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb((x + int(seed >> 28)) % 256, (y * 3) % 256, (x ^ y) % 256));
        }
    }
    image = image.convertToFormat(format);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

QByteArray writtenByQt(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // An EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The picture handed over in bands of these heights, the last one taking the rest.
QByteArray writtenInBands(const QImage& image, int quality, const std::vector<int>& heights) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    JpegBandWriter writer(buffer, image.size(), quality, image);
    int top = 0;
    for (std::size_t i = 0; top < image.height(); ++i) {
        // Heights 1, 15, 16 and 100 on 480 rows leave a fifth band of 348; a listed height that
        // reaches past the bottom is cut to the rows left.
        const int rows = i < heights.size() ? std::min(heights[i], image.height() - top) : image.height() - top;
        // A band of its own memory, as the renderer hands them over.
        if (!writer.write(image.copy(0, top, image.width(), rows))) return {};
        top += rows;
    }
    // Empty bytes stand for failure, here and when a band is refused.
    return writer.finish() ? bytes : QByteArray();
}

}  // namespace

TEST(JpegBandWriterTest, BandsMakeTheFileQtWritesOfTheWholePicture) {
    const struct {
        QSize size;
        QImage::Format format;
        int quality;
        std::vector<int> bands;
    } cases[] = {
        {{640, 480}, QImage::Format_RGBX8888, 90, {1, 15, 16, 100}},
        {{333, 517}, QImage::Format_RGBA8888_Premultiplied, 75, {7, 200}},  // opaque, odd sides
        {{500, 300}, QImage::Format_RGB32, 100, {300}},
        {{257, 129}, QImage::Format_RGB888, 50, {64, 64}},
        {{200, 100}, QImage::Format_Grayscale8, 90, {33}},  // converted by the writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " format " << int(c.format));
        const QImage source = picture(c.size, c.format);
        const QByteArray banded = writtenInBands(source, c.quality, c.bands);
        ASSERT_FALSE(banded.isEmpty());
        if (c.format == QImage::Format_Grayscale8) {
            // Qt writes grey pictures with one channel; the writer writes colour.
            const QImage decoded = QImage::fromData(banded, "JPEG");
            ASSERT_EQ(decoded.size(), c.size);
            // JPEG is lossy, so the grey level may be off by up to 12.
            EXPECT_NEAR(qGray(decoded.pixel(10, 10)), qGray(source.pixel(10, 10)), 12);
            continue;
        }
        EXPECT_EQ(banded, writtenByQt(source, c.quality));
    }
}

TEST(JpegBandWriterTest, WrongRowsFail) {
    const QImage source = picture({64, 32}, QImage::Format_RGBX8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // 40 rows for a picture of 32. The writers in these blocks share one buffer, which does no
        // harm as only their return values are checked.
        JpegBandWriter tooMany(buffer, source.size(), 90, source);
        EXPECT_FALSE(tooMany.write(picture({64, 40}, QImage::Format_RGBX8888)));
        EXPECT_FALSE(tooMany.finish());
    }
    {
        // 16 of 32 rows are a valid band, so the shortage shows only in finish().
        JpegBandWriter tooFew(buffer, source.size(), 90, source);
        EXPECT_TRUE(tooFew.write(source.copy(0, 0, 64, 16)));
        EXPECT_FALSE(tooFew.finish());
    }
    {
        JpegBandWriter narrower(buffer, source.size(), 90, source);
        EXPECT_FALSE(narrower.write(picture({63, 32}, QImage::Format_RGBX8888)));
    }
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);  // a device that takes nothing
    JpegBandWriter unwritable(readOnly, source.size(), 90, source);
    // The error may surface in either call; finish() runs only if write() reported success.
    EXPECT_FALSE(unwritable.write(source) && unwritable.finish());
}

#include "Platform/Images/JpegScaledReader.h"
#include "support/JpegFixtures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

QByteArray jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// An EXIF payload whose first directory holds one entry.
QByteArray exifWith(bool littleEndian, quint16 tag, quint16 type, quint16 value, quint16 entries = 1) {
    const auto u16 = [&](quint16 v) {
        const char high = char(v >> 8), low = char(v & 0xff);
        return littleEndian ? QByteArray(1, low) + high : QByteArray(1, high) + low;
    };
    const auto u32 = [&](quint32 v) {
        const QByteArray high = u16(quint16(v >> 16)), low = u16(quint16(v & 0xffff));
        return littleEndian ? low + high : high + low;
    };
    QByteArray bytes("Exif\0\0", 6);
    bytes += littleEndian ? QByteArray("II") : QByteArray("MM");
    bytes += u16(42) + u32(8) + u16(entries) + u16(tag) + u16(type) + u32(1) + u16(value) + u16(0) + u32(0);
    return bytes;
}

}  // namespace

TEST(JpegScaledReaderTest, ExifOrientation) {
    struct Case {
        QByteArray payload;
        int orientation;
    };
    const Case cases[] = {
        {exifWith(true, 0x0112, 3, 6), 6},
        {exifWith(false, 0x0112, 3, 8), 8},
        {exifWith(true, 0x0110, 3, 6), 1},           // another tag only
        {exifWith(true, 0x0112, 4, 6), 1},           // not a short
        {exifWith(false, 0x0112, 3, 9), 1},          // no orientation
        {exifWith(true, 0x0112, 3, 6, 400), 6},      // the entry count lies; the first entry is read
        {exifWith(true, 0x0110, 3, 6, 400), 1},      // ... and the lie runs off the end
        {exifWith(true, 0x0112, 3, 6).left(20), 1},  // cut inside the entry
        {exifWith(true, 0x0112, 3, 6).mid(1), 1},    // no "Exif" header
        {QByteArray("Exif\0\0XX", 8) + QByteArray(20, '\0'), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegScaledReader::exifOrientation(c.payload), c.orientation) << c.payload.toHex().constData();
}

TEST(JpegScaledReaderTest, FitsTheLongEdgeInTheBitmapFormat) {
    struct Case {
        QSize stored;
        int maxEdge;
        QSize fitted;
    };
    const Case cases[] = {
        {{2000, 1500}, 440, {440, 330}}, {{1500, 2000}, 440, {330, 440}}, {{1000, 10}, 64, {64, 1}},
        {{300, 200}, 440, {300, 200}},   {{441, 9}, 440, {440, 9}},
    };
    for (const Case& c : cases) {
        const auto scaled =
            JpegScaledReader::decode(jpeg(filled(c.stored.width(), c.stored.height(), QColor(200, 40, 10))), c.maxEdge);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->image.size(), c.fitted);
        EXPECT_EQ(scaled->image.format(), QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(scaled->orientation, 1);
        const QColor centre = scaled->image.pixelColor(c.fitted.width() / 2, c.fitted.height() / 2);
        EXPECT_NEAR(centre.red(), 200, 3);
        EXPECT_NEAR(centre.green(), 40, 3);
        EXPECT_EQ(centre.alpha(), 255);
    }
}

TEST(JpegScaledReaderTest, RefusesWhatItDoesNotTake) {
    const QByteArray good = jpeg(filled(64, 48, Qt::blue));
    QByteArray huge = good;
    // The frame header's height and width: 65535 × 65535 is past the decoder budget.
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    huge.replace(frame + 5, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    QImage grey(64, 48, QImage::Format_Grayscale8);
    grey.fill(128);
    const QByteArray refused[] = {
        {},
        good.left(40),  // cut inside the header
        huge,
        JpegFixtures::cmykJpeg(32, 16),
        jpeg(grey),
        QByteArray("\x89PNG\r\n\x1a\n", 8) + good,
    };
    for (const QByteArray& bytes : refused) EXPECT_FALSE(JpegScaledReader::decode(bytes, 440)) << bytes.size();

    // Pixel data that stops early still gives the whole picture, the rest filled in.
    const QByteArray cut = jpeg(filled(400, 300, Qt::green));
    const auto partial = JpegScaledReader::decode(cut.left(cut.size() * 2 / 3), 440);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->image.size(), QSize(400, 300));
    EXPECT_TRUE(partial->damaged);
    const auto whole = JpegScaledReader::decode(cut, 440);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->damaged);
}

// Rows read a few at a time are the picture decode() gives, for whole and cut-short data, at any
// step and at a reduced scale; past the last row nothing more is written.
TEST(JpegScaledReaderTest, RowsReadInStepsAreTheDecodedPicture) {
    QImage pattern(333, 250, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x ^ y) % 256));
    }
    const QByteArray whole = jpeg(pattern);
    const struct {
        const char* name;
        QByteArray bytes;
        int maxEdge;
        int step;
    } cases[] = {
        {"one row at a time", whole, 1000, 1}, {"steps across the decoder's", whole, 1000, 37},
        {"all at once", whole, 1000, 250},     {"cut short", whole.left(whole.size() / 2), 1000, 16},
        {"a quarter scale", whole, 90, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = JpegScaledReader::decode(c.bytes, 10000);
        auto rows = JpegScaledReader::Rows::open(c.bytes, c.maxEdge);
        ASSERT_TRUE(decoded && rows);
        const QSize size = rows->size();
        EXPECT_EQ(rows->storedSize(), QSize(333, 250));
        // One spare row below, which must stay untouched.
        QImage read(size.width(), size.height() + 1, QImage::Format_RGBA8888_Premultiplied);
        read.fill(Qt::red);
        for (int y = 0; y < size.height(); y += c.step) {
            ASSERT_TRUE(rows->read(read.scanLine(y), read.bytesPerLine(), std::min(c.step, size.height() - y + 1)));
        }
        EXPECT_EQ(read.pixelColor(0, size.height()), QColor(Qt::red));
        read = read.copy(0, 0, size.width(), size.height());
        if (size == decoded->image.size()) {
            EXPECT_TRUE(read == decoded->image.convertToFormat(read.format()));
        } else {
            EXPECT_LT(size.width(), 333);  // reduced by the decoder itself, before any fitting
            EXPECT_GE(size.width(), 90);
        }
        EXPECT_EQ(rows->damaged(), decoded->damaged);
    }
}

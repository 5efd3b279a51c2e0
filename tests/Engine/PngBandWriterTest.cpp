/*
 * Checks a PNG writer that takes its picture in horizontal bands: built for a size, an alpha
 * choice and a source image, it is fed rows from top to bottom through write() and closed with
 * finish(). Three generators supply noisy, screen-like and photo-like rows, because the content
 * decides which way of compressing pays off. The files are decoded with Qt and compared pixel by
 * pixel.
 */
#include "Engine/PngBandWriter.h"

#include <QBuffer>
#include <QColorSpace>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Noise over gradients, with a translucent stretch every few rows unless opaque.
QImage picture(QSize size, QImage::Format format, bool opaque = false) {
    QImage image(size, QImage::Format_ARGB32);
    quint32 seed = 7;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps, so the fixed seed gives the same picture on each run. The
            // top three bits serve as noise from 0 to 7.
            seed = seed * 1664525u + 1013904223u;
            // The first 23 rows of each 69 run from clear at the left to opaque at the right. The
            // max keeps a picture one pixel wide from dividing by zero.
            const int alpha = !opaque && (y / 23) % 3 == 0 ? (x * 255) / std::max(1, size.width() - 1) : 255;
            image.setPixel(x, y, qRgba((x + int(seed >> 29)) % 256, (y * 3) % 256, (x ^ y) % 256, alpha));
        }
    }
    return image.convertToFormat(format);
}

// A screen's rows: flat panels and lines of text, the same few glyphs again and again.
QImage screen(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 247));
    quint32 seed = 11;
    std::vector<std::vector<bool>> glyphs(24, std::vector<bool>(7 * 9));
    for (auto& glyph : glyphs) {
        for (std::size_t i = 0; i < glyph.size(); ++i) glyph[i] = ((seed = seed * 1664525u + 1013904223u) >> 28) < 6;
    }
    // A glyph fills 7x9 of an 8x16 cell. Its last row is line + 10, which the loop's bound keeps
    // inside the picture.
    for (int line = 0; line + 12 < size.height(); line += 16) {
        for (int x = 8; x + 8 < size.width(); x += 8) {
            const auto& glyph = glyphs[((seed = seed * 1664525u + 1013904223u) >> 16) % glyphs.size()];
            for (int gy = 0; gy < 9; ++gy) {
                for (int gx = 0; gx < 7; ++gx) {
                    if (glyph[std::size_t(gy * 7 + gx)]) image.setPixel(x + gx, line + 2 + gy, qRgb(30, 30, 34));
                }
            }
        }
    }
    return image;
}

// A smooth photo's rows: a gradient with the faint noise a camera leaves.
QImage smoothPhoto(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 5;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Noise runs from -1 to 2. Red then stays within 39 to 191 and blue within 158 to 161,
            // so no channel wraps around.
            const int noise = int((seed = seed * 1664525u + 1013904223u) >> 30) - 1;
            image.setPixel(x, y, qRgb(40 + x * 150 / size.width() + noise, 90 + y * 90 / size.height(), 160 - noise));
        }
    }
    return image;
}

// Writes the whole picture as one band without alpha. An empty array stands for failure, which the
// caller asserts against.
QByteArray written(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    PngBandWriter writer(buffer, image.size(), false, image);
    if (!writer.write(image) || !writer.finish()) return {};
    return file;
}

}  // namespace

// Both kinds of rows leave mostly zeros once filtered, but want different coding: a screen's repeats
// need deflate's matches, a photo's short runs are coded as quickly and as small as runs. Either way
// the file is about as small as Qt's own writer makes it.
TEST(PngBandWriterTest, TheCodingSuitsTheRows) {
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"screen", screen({1600, 900})},
        {"smooth photo", smoothPhoto({1600, 900})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = written(c.image);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(QImage::fromData(file, "PNG").convertToFormat(QImage::Format_RGB32), c.image);
        QByteArray qt;
        QBuffer buffer(&qt);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(c.image.save(&buffer, "PNG"));
        // The limit is 1.3 times Qt's size: if Qt needs 100,000 bytes, 129,999 passes and 130,000
        // fails.
        EXPECT_LT(file.size(), qt.size() * 13 / 10) << file.size() << " bytes, Qt's " << qt.size();
    }
}

TEST(PngBandWriterTest, BandsDecodeToThePicture) {
    const struct {
        QSize size;
        QImage::Format format;
        bool alpha;
        std::vector<int> bands;
        int flatRows = 0;  // a flat panel above the noise: the compressor switches between them
    } cases[] = {
        {{900, 700}, QImage::Format_ARGB32, true, {1, 2, 300, 150}},
        {{1200, 1100}, QImage::Format_RGBA8888_Premultiplied, true, {1024}},
        // Opaque pixels stored with alpha, written without the channel.
        {{1000, 800}, QImage::Format_RGBA8888_Premultiplied, false, {13, 500}},
        {{777, 301}, QImage::Format_RGB888, false, {100, 100, 100}},
        {{1500, 900}, QImage::Format_RGB32, false, {450}, 200},
        {{1500, 900}, QImage::Format_ARGB32, true, {}, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " format " << int(c.format));
        // Pictures written without alpha are made fully opaque, so dropping the channel loses
        // nothing and the pixels can still be compared.
        QImage source = picture(c.size, c.format, !c.alpha);
        for (int y = 0; y < c.flatRows; ++y) {
            for (int x = 0; x < c.size.width(); ++x) source.setPixelColor(x, y, QColor(236, 238, 242));
        }
        source.setColorSpace(QColorSpace::SRgb);
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        PngBandWriter writer(buffer, c.size, c.alpha, source);
        int top = 0;
        for (std::size_t i = 0; top < c.size.height(); ++i) {
            // Once the listed bands are used up, one more takes the rest: {1, 2, 300, 150} covers
            // 453 of 700 rows, so a fifth band has 247. An empty list writes the picture in one
            // go.
            const int rows = i < c.bands.size() ? std::min(c.bands[i], c.size.height() - top) : c.size.height() - top;
            ASSERT_TRUE(writer.write(source.copy(0, top, c.size.width(), rows)));
            top += rows;
        }
        ASSERT_TRUE(writer.finish());
        const QImage decoded = QImage::fromData(file, "PNG");
        ASSERT_EQ(decoded.size(), c.size);
        EXPECT_EQ(decoded.hasAlphaChannel(), c.alpha);
        EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
        // Images of different formats do not compare equal, so both sides are brought to one
        // format first.
        const QImage::Format common = c.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
        EXPECT_EQ(decoded.convertToFormat(common), source.convertToFormat(common));
    }
}

TEST(PngBandWriterTest, WrongRowsFail) {
    const QImage source = picture({64, 32}, QImage::Format_RGB32);
    QByteArray file;
    // The three writers share this buffer. Only their return values are checked, so its content
    // does not matter.
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    PngBandWriter tooMany(buffer, source.size(), false, source);
    EXPECT_FALSE(tooMany.write(picture({64, 40}, QImage::Format_RGB32)));
    EXPECT_FALSE(tooMany.finish());
    PngBandWriter tooFew(buffer, source.size(), false, source);
    // Half the rows are a valid band in themselves; the shortage shows only at finish().
    EXPECT_TRUE(tooFew.write(source.copy(0, 0, 64, 16)));
    EXPECT_FALSE(tooFew.finish());
    PngBandWriter narrower(buffer, source.size(), false, source);
    EXPECT_FALSE(narrower.write(picture({63, 32}, QImage::Format_RGB32)));
}

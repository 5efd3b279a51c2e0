/*
 * Checks a PNG encoder that gives back a file for larger 8-bit colour pictures and no value for
 * others, which are then Qt's to write. Generated pictures are encoded, decoded with Qt and
 * compared in a common format. Alpha, colour profile, resolution and texts are read back from the
 * file in the same way.
 */
#include "Engine/PngEncoder.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Smooth gradients with noise and a translucent band: every filter gets chosen somewhere.
QImage picture(QSize size, QImage::Format format) {
    QImage image(size, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        // An ARGB32 pixel is one 32-bit QRgb, so rows can be filled through a pointer. The wanted
        // format comes only afterwards, by conversion.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 29);
            // Rows 0 to 36 of each 111 carry an alpha ramp from 0 to 255; the others are opaque.
            const int alpha = (y / 37) % 3 == 0 ? (x * 255) / std::max(1, size.width() - 1) : 255;
            line[x] = qRgba((x + noise) % 256, (y * 3) % 256, (x ^ y) % 256, alpha);
        }
    }
    return image.convertToFormat(format);
}

}  // namespace

TEST(PngEncoderTest, DecodesToTheSamePixelsAsQtWouldWrite) {
    const struct {
        QSize size;
        QImage::Format format;
    } cases[] = {
        {{1920, 1080}, QImage::Format_RGB32},
        {{1024, 700}, QImage::Format_ARGB32},
        {{1024, 700}, QImage::Format_ARGB32_Premultiplied},
        {{777, 701}, QImage::Format_RGB888},     // odd row length
        {{600, 3000}, QImage::Format_RGBA8888},  // many stripes
        {{4000, 70}, QImage::Format_RGBX8888},   // few rows, long ones
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " format " << int(c.format));
        const QImage source = picture(c.size, c.format);
        const auto encoded = PngEncoder::encode(source);
        ASSERT_TRUE(encoded.has_value());
        const QImage decoded = QImage::fromData(*encoded, "PNG");
        ASSERT_FALSE(decoded.isNull());
        // Alpha follows the format and not the pixel values: RGB32 and RGBX8888 must come back
        // without the channel.
        EXPECT_EQ(decoded.hasAlphaChannel(), source.hasAlphaChannel());
        const QImage::Format common = source.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
        EXPECT_EQ(decoded.convertToFormat(common), source.convertToFormat(common));
    }
}

TEST(PngEncoderTest, KeepsProfileResolutionAndTexts) {
    QImage source = picture(QSize(800, 700), QImage::Format_RGB32);
    source.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    // The two resolutions differ, about 144 and 72 dots per inch, so swapped axes would show.
    source.setDotsPerMeterX(5669);
    source.setDotsPerMeterY(2835);
    source.setText(QStringLiteral("Software"), QStringLiteral("Korvane"));
    // PNG's tEXt chunk holds Latin-1 only, so a Chinese title shows that other text survives too.
    source.setText(QStringLiteral("Title"), QStringLiteral("截图 2026"));
    const QImage decoded = QImage::fromData(PngEncoder::encode(source).value(), "PNG");
    EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(decoded.dotsPerMeterX(), 5669);
    EXPECT_EQ(decoded.dotsPerMeterY(), 2835);
    EXPECT_EQ(decoded.text(QStringLiteral("Software")), QStringLiteral("Korvane"));
    EXPECT_EQ(decoded.text(QStringLiteral("Title")), QStringLiteral("截图 2026"));
}

TEST(PngEncoderTest, LeavesSmallGreyIndexedAndDeepPicturesToQt) {
    EXPECT_FALSE(PngEncoder::encode(picture(QSize(300, 300), QImage::Format_RGB32)).has_value());
    // A million pixels is more than the 4000x70 encoded above, so grey and 16-bit pictures are
    // refused for their format and not for their size.
    EXPECT_FALSE(PngEncoder::encode(picture(QSize(1000, 1000), QImage::Format_Grayscale8)).has_value());
    EXPECT_FALSE(PngEncoder::encode(picture(QSize(1000, 1000), QImage::Format_RGBA64)).has_value());
    EXPECT_FALSE(PngEncoder::encode(QImage()).has_value());
}

/*
 * Checks which image formats the decoder accepts, judged from the bytes alone, and which picture
 * sizes the budget admits. Small samples, encoded by Qt or built by hand, are passed to
 * formatOf(), decode() and declaredSize(), whose answers must agree with each other. The budget is
 * tested on bare numbers, without any picture.
 */
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/QtImageDecoder.h"
#include "support/GzipText.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// If Qt has no writer for the format, the expectation fails and names it, so a missing image
// plugin is not mistaken for a decoder fault.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

const QByteArray svg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\"><rect width=\"6\" height=\"4\"/></svg>";

}  // namespace

TEST(QtImageDecoderTest, FormatIsDecidedByContentFromTheAcceptedList) {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    // Qt writes neither TGA nor GIF: a 6×4 true-colour TGA and a 1×1 GIF by hand.
    QByteArray tga("\0\0\x02\0\0\0\0\0\0\0\0\0\x06\0\x04\0\x20\x28", 18);
    // One four-byte pixel 24 times, for 6 × 4 pixels. The lengths passed with the literals are
    // needed because the data holds zero bytes, at which a QByteArray made without a length would
    // stop.
    tga.append(QByteArray("\x1e\xc8\x0a\xff").repeated(24));
    tga.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.\0", 18);
    const QByteArray gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
        "\x00\x02\x02\x44\x01\x00;",
        35);
    struct Case {
        QByteArray bytes;
        // Empty means refused: formatOf() names nothing and decode() returns nothing.
        std::optional<QByteArray> format;
        QSize size;
    };
    const Case cases[] = {
        {encoded(image, "png"), "png", {6, 4}},
        {encoded(image, "jpeg"), "jpeg", {6, 4}},
        {encoded(image, "bmp"), "bmp", {6, 4}},
        {encoded(image, "tiff"), "tiff", {6, 4}},
        {encoded(image, "webp"), "webp", {6, 4}},
        {tga, "tga", {6, 4}},
        {gif, "gif", {1, 1}},
        // Readers Qt has but we never ask: SVG (plain or compressed), icons, X pixmaps, PNM.
        {svg, std::nullopt, {}},
        {gzipText(svg), std::nullopt, {}},
        {encoded(image, "ico"), std::nullopt, {}},
        {encoded(image, "xpm"), std::nullopt, {}},
        {encoded(image, "ppm"), std::nullopt, {}},
        {QByteArray("GIF8"), std::nullopt, {}},
        {QByteArray(), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.value_or("none").constData());
        EXPECT_EQ(QtImageDecoder::formatOf(c.bytes), c.format);
        const auto decoded = QtImageDecoder::decode(c.bytes);
        ASSERT_EQ(decoded.has_value(), c.format.has_value());
        if (decoded) {
            EXPECT_EQ(decoded->size(), c.size);
            EXPECT_EQ(QtImageDecoder::declaredSize(c.bytes), c.size);
        }
    }
}

TEST(QtImageDecoderTest, BudgetAdmitsRealWorkAndRefusesBombs) {
    struct Case {
        qint64 width, height;
        bool allowed;
    };
    // The limit of 128 Mi pixels is 134,217,728 and is itself allowed: 1,048,576 × 128 hits it
    // exactly, while 11586 × 11586 is 134,235,396. A side one past 1 << 20 is refused even at a
    // height of 1, so sides have a limit apart from the area.
    const Case cases[] = {
        {1920, 60000, true},   // a long scrolling capture
        {11648, 8736, true},   // a 100-megapixel photo
        {1 << 20, 128, true},  // the longest side there is
        {(1 << 20) + 1, 1, false},
        {30000, 30000, false},
        {11586, 11586, false},  // just past 128 Mi pixels
        {0, 10, false},
        {10, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecoderBudget::allows(c.width, c.height), c.allowed) << c.width << "x" << c.height;
    }
}

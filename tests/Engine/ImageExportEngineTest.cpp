/*
 * Exports small computed pictures and reads them back to check the engine's formats, flattening,
 * quality limits and handling of transparency. Most tests go through encoded() or encode(), decode
 * with ImageIOHelper::loadImage and compare chosen pixels within a tolerance that depends on the
 * format. Pixel values are premultiplied bytes unless a test says otherwise, so half-transparent
 * blue is written as 128 in both blue and alpha. The WebP bridge is also called directly, to check
 * its arguments and the ownership of its output.
 */
#include "CWebPBridge/CWebPBridge.h"
#include "Engine/ImageExportEngine.h"
#include "EngineTestImages.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace EngineTestImages;

namespace {

ExportOptions options(ExportFormat format, double quality = 0.9, bool preserveTransparency = true,
                      RGBAColor fill = RGBAColor::white(), bool webpLossless = false) {
    // The values are given by position and must follow the field order of ExportOptions. The fixed
    // false turns pngquant off, so the 0.85 after it has no effect here.
    return {format, quality, preserveTransparency, fill, false, 0.85, webpLossless};
}

// A screenshot-like picture: flat areas, a gradient strip, a transparent column and a translucent one.
QImage sample() {
    return make(48, 32, [](int x, int y) {
        // The branches run from left to right, so the two transparent columns reach the full
        // height and the flat and gradient areas begin at x = 8.
        if (x < 4) return Pixel{0, 0, 0, 0};
        if (x < 8) return Pixel{64, 32, 0, 128};
        if (y < 16) return Pixel{30, 144, 255, 255};
        return Pixel{(x * 5) % 256, 200, (y * 7) % 256, 255};
    });
}

QByteArray encoded(const QImage& image, const ExportOptions& opts) {
    const auto result = ImageExportEngine::encode(image, opts);
    // A failed export gives empty bytes, and two of those would compare as equal. The check here
    // makes such a test fail all the same.
    EXPECT_TRUE(result.has_value()) << rawValue(opts.format).toStdString();
    return result ? result->data : QByteArray();
}

QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A buffer has no file name, so the format is recognised from the bytes alone.
    return QImageReader::imageFormat(&buffer);
}

}  // namespace

TEST(ImageExportEngineTest, EveryFormatRoundTrips) {
    const QImage image = sample();
    struct Case {
        ExportOptions opts;
        int tolerance;  // per channel, on premultiplied bytes
        bool keepsAlpha;
    };
    // PNG and TIFF must be exact. Lossless WebP is allowed one step, as its pixels pass through
    // straight alpha with rounding, and the lossy formats get 24.
    const Case cases[] = {
        {options(ExportFormat::png), 0, true},
        {options(ExportFormat::tiff), 0, true},
        {options(ExportFormat::webp, 0.9, true, RGBAColor::white(), true), 1, true},
        {options(ExportFormat::webp, 0.95), 24, true},
        {options(ExportFormat::jpeg, 0.95), 24, false},
        {options(ExportFormat::avif, 0.95), 24, true},
        {options(ExportFormat::heic, 0.95), 24, true},
    };
    for (const Case& c : cases) {
        const std::string name = rawValue(c.opts.format).toStdString() + (c.opts.webpLossless ? " lossless" : "");
        const auto result = ImageExportEngine::encode(image, c.opts);
        ASSERT_TRUE(result.has_value()) << name;
        // A baseline size belongs to the pngquant step, which options() turns off.
        EXPECT_FALSE(result->baselineByteCount.has_value()) << name;
        EXPECT_FALSE(result->usedPngQuant);
        EXPECT_FALSE(result->note.has_value());
        const auto decoded = ImageIOHelper::loadImage(result->data);
        ASSERT_TRUE(decoded.has_value()) << name;
        ASSERT_EQ(decoded->size(), image.size()) << name;
        // One probe for each area: clear, translucent, flat blue, and the gradient, where (40, 28)
        // is (200, 200, 196).
        for (const QPoint probe : {QPoint(2, 5), QPoint(6, 20), QPoint(30, 8), QPoint(40, 28)}) {
            Pixel expected = pixelAt(image, probe.x(), probe.y());
            if (!c.keepsAlpha) {  // flattened onto white
                const int a = expected.a;
                // Premultiplied colour over white only needs the missing coverage added: {64, 32,
                // 0, 128} becomes {191, 159, 127, 255}.
                expected = {expected.r + 255 - a, expected.g + 255 - a, expected.b + 255 - a, 255};
            }
            EXPECT_TRUE(near(pixelAt(*decoded, probe.x(), probe.y()), expected, c.tolerance))
                << name << " at " << probe.x() << "," << probe.y() << " got " << pixelAt(*decoded, probe.x(), probe.y())
                << " expected " << expected;
        }
    }
    EXPECT_EQ(formatOf(encoded(image, options(ExportFormat::jpeg))), "jpeg");
    EXPECT_EQ(formatOf(encoded(image, options(ExportFormat::png))), "png");
    EXPECT_EQ(formatOf(encoded(image, options(ExportFormat::webp))), "webp");
    EXPECT_EQ(formatOf(encoded(image, options(ExportFormat::tiff))), "tiff");
}

TEST(ImageExportEngineTest, FlatteningRules) {
    // Half-transparent blue, premultiplied.
    const QImage halfBlue = solid(8, 8, {0, 0, 128, 128});
    struct Case {
        const char* name;
        ExportOptions opts;
        Pixel expected;
        int tolerance;
    };
    // Over white, the half-transparent blue gives 0 + 127, 0 + 127 and 128 + 127. Over
    // half-transparent red in a PNG, red is 128 × 127 / 255 = 64 and alpha 128 + 64 = 192. With
    // preserveTransparency set, the PNG ignores even an opaque fill.
    const Case cases[] = {
        {"jpeg ignores preserveTransparency", options(ExportFormat::jpeg, 1, true), {127, 127, 255, 255}, 3},
        {"nearly clear fill is white", options(ExportFormat::jpeg, 1, true, {1, 0, 0, 0.01}), {127, 127, 255, 255}, 3},
        // JPEG has no alpha: a translucent fill is used opaque.
        {"translucent fill made opaque for jpeg",
         options(ExportFormat::jpeg, 1, true, {1, 0, 0, 0.5}),
         {127, 0, 128, 255},
         3},
        {"png keeps the fill's alpha", options(ExportFormat::png, 1, false, {1, 0, 0, 0.5}), {64, 0, 128, 192}, 1},
        {"png with transparency kept", options(ExportFormat::png, 1, true, {1, 0, 0, 1}), {0, 0, 128, 128}, 0},
        {"webp flattened onto opaque fill",
         options(ExportFormat::webp, 1, false, {0, 0, 1, 1}, true),
         {0, 0, 255, 255},
         0},
    };
    for (const Case& c : cases) {
        const auto decoded = ImageIOHelper::loadImage(encoded(halfBlue, c.opts));
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_TRUE(near(pixelAt(*decoded, 4, 4), c.expected, c.tolerance))
            << c.name << " got " << pixelAt(*decoded, 4, 4);
    }
}

TEST(ImageExportEngineTest, AnOpaqueBitmapIsWrittenAsItsFlattenedCopyWouldBe) {
    // The usual bitmap skips the flattening copy; the same pixels in another format still take it.
    const QImage opaque = make(300, 200, [](int x, int y) { return Pixel{x % 256, y % 256, (x * y) % 256, 255}; });
    // With alpha at 255, straight and premultiplied values are equal, so the conversion changes
    // the layout and not the colours.
    const QImage other = opaque.convertToFormat(QImage::Format_ARGB32);
    for (const ExportOptions& o : {options(ExportFormat::jpeg, 0.8, true), options(ExportFormat::png, 1, false),
                                   options(ExportFormat::webp, 0.8, false)}) {
        SCOPED_TRACE(int(o.format));
        // Whole files are compared, so the shortcut may not change a single byte of the output.
        EXPECT_EQ(encoded(opaque, o), encoded(other, o));
    }
}

TEST(ImageExportEngineTest, QualityIsClamped) {
    const QImage image = make(64, 64, [](int x, int y) {
        return Pixel{(x * 4) % 256, (y * 4) % 256, (x * y) % 256, 255};
    });
    // Qualities below 0.1 count as 0.1 and those above 1 as 1. The size comparison shows that
    // quality has an effect at all, as the two equalities would also hold if it were ignored.
    for (const ExportFormat format : {ExportFormat::jpeg, ExportFormat::webp, ExportFormat::avif}) {
        const std::string name = rawValue(format).toStdString();
        EXPECT_EQ(encoded(image, options(format, 0)), encoded(image, options(format, 0.1))) << name;
        EXPECT_EQ(encoded(image, options(format, 1.2)), encoded(image, options(format, 1))) << name;
        EXPECT_LT(encoded(image, options(format, 0.3)).size(), encoded(image, options(format, 0.9)).size()) << name;
    }
    // Lossless WebP ignores the quality.
    EXPECT_EQ(encoded(image, options(ExportFormat::webp, 0.2, true, RGBAColor::white(), true)),
              encoded(image, options(ExportFormat::webp, 0.9, true, RGBAColor::white(), true)));
    // A null image gives no result rather than an empty file.
    EXPECT_FALSE(ImageExportEngine::encode(QImage(), options(ExportFormat::webp)).has_value());
}

TEST(ImageExportEngineTest, UnpremultipliesForWebP) {
    struct Case {
        Pixel premultiplied;
        Pixel straight;
    };
    // Each colour is divided by its alpha: 100 × 255 / 128 = 199.2 gives 199, and 50 gives 99.6,
    // so 100. Alpha 0 gives zeros, as there is nothing to divide by. A colour above its alpha,
    // such as 200 at 100, would give 510 and is held at 255.
    const Case cases[] = {
        {{100, 50, 0, 128}, {199, 100, 0, 128}}, {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},  {{1, 1, 1, 2}, {128, 128, 128, 2}},  // 127.5 rounds up
        {{200, 0, 0, 100}, {255, 0, 0, 100}},                                         // capped
    };
    for (const Case& c : cases) {
        QImage image = solid(3, 2, c.premultiplied);
        const QByteArray straight = ImageExportEngine::unpremultipliedRGBA(image);
        ASSERT_EQ(straight.size(), 3 * 2 * 4);
        // Six pixels of four bytes make 24, so offset 20 is the last pixel. It is right only if
        // the loop covers both rows and they are packed without gaps.
        const auto* p = reinterpret_cast<const uchar*>(straight.constData()) + 20;
        EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), c.straight) << c.premultiplied;
    }
}

TEST(ImageExportEngineTest, WebPBridgeRejectsBadArguments) {
    const uint8_t pixels[2 * 2 * 4] = {};
    uint8_t sentinel = 0;
    // The pointer starts at a known address, so a refused call that clears or replaces it is
    // noticed.
    uint8_t* output = &sentinel;
    // A row of two RGBA pixels needs 8 bytes, so a stride of 7 is refused. The calls below pass a
    // zero width, no pixels and no place for the output, in that order.
    EXPECT_EQ(korvane_webp_encode_rgba(pixels, 2, 2, 7, 0, &output, 80), 0u);
    EXPECT_EQ(output, &sentinel);  // untouched
    EXPECT_EQ(korvane_webp_encode_rgba(pixels, 0, 2, 8, 0, &output, 80), 0u);
    EXPECT_EQ(korvane_webp_encode_rgba(nullptr, 2, 2, 8, 0, &output, 80), 0u);
    EXPECT_EQ(korvane_webp_encode_rgba(pixels, 2, 2, 8, 0, nullptr, 80), 0u);
    EXPECT_EQ(output, &sentinel);

    // Out-of-range quality is clamped by the bridge, not refused.
    for (const float quality : {-5.0f, 250.0f}) {
        output = nullptr;
        const size_t size = korvane_webp_encode_rgba(pixels, 2, 2, 8, 0, &output, quality);
        EXPECT_GT(size, 0u);
        // The caller owns the encoded buffer and must return it through the bridge's own function.
        korvane_webp_free(output);
    }
    // Freeing null must do nothing.
    korvane_webp_free(nullptr);
}

TEST(ImageExportEngineTest, TransparencySampling) {
    struct Case {
        const char* name;
        QSize size;
        QPoint transparentPixel;
        bool expected;
    };
    // Small images are read in full, large ones only on a grid that includes (10, 20) and the last
    // corner but not (5, 5). For a large image, false therefore does not prove that every pixel is
    // opaque.
    const Case cases[] = {
        {"every pixel of a small image", {100, 100}, {37, 61}, true},
        {"corner of a large image", {1600, 1600}, {1599, 1599}, true},
        {"between grid points", {1600, 1600}, {5, 5}, false},
        {"on the grid", {1600, 1600}, {10, 20}, true},
        {"no transparent pixel", {50, 50}, {-1, -1}, false},
    };
    for (const Case& c : cases) {
        QImage image = solid(c.size.width(), c.size.height(), {9, 9, 9, 255});
        // A negative position stands for no transparent pixel. The alpha of 254 is one step below
        // opaque and must already count.
        if (c.transparentPixel.x() >= 0)
            setPixel(image, c.transparentPixel.x(), c.transparentPixel.y(), {0, 0, 0, 254});
        EXPECT_EQ(ImageExportEngine::imageHasTransparency(image), c.expected) << c.name;
    }
    QImage opaqueFormat(10, 10, QImage::Format_RGB32);
    opaqueFormat.fill(Qt::red);
    // A format without an alpha channel cannot be transparent, whatever its unused byte holds.
    EXPECT_FALSE(ImageExportEngine::imageHasTransparency(opaqueFormat));
}

TEST(ImageExportEngineTest, OddAndTinySizesKeepTheirSize) {
    // Lossy codecs often work on blocks and halve the colour resolution, which makes odd sides
    // need padding. The decoded size must not include it.
    for (const QSize size : {QSize(1, 1), QSize(7, 5), QSize(33, 2)}) {
        const QImage image = make(size.width(), size.height(), [](int x, int y) {
            return Pixel{x * 7, y * 9, 100, 255};
        });
        for (const ExportFormat format : allCases<ExportFormat>()) {
            const auto result = ImageExportEngine::encode(image, options(format));
            ASSERT_TRUE(result.has_value())
                << rawValue(format).toStdString() << " " << size.width() << "x" << size.height();
            const auto decoded = ImageIOHelper::loadImage(result->data);
            ASSERT_TRUE(decoded.has_value()) << rawValue(format).toStdString();
            EXPECT_EQ(decoded->size(), size) << rawValue(format).toStdString();
        }
    }
}

TEST(ImageExportEngineTest, TransparencyOfOtherPixelFormats) {
    QImage straight(300, 300, QImage::Format_ARGB32);
    straight.fill(QColor(10, 20, 30, 255));
    EXPECT_FALSE(ImageExportEngine::imageHasTransparency(straight));
    // The changed pixel is the last one of the first row, so a scan that stops short of the row's
    // end would miss it.
    straight.setPixelColor(299, 0, QColor(10, 20, 30, 200));
    EXPECT_TRUE(ImageExportEngine::imageHasTransparency(straight));

    // This format has 16 bits per channel, so reading its alpha as in an 8-bit picture would look
    // at the wrong bytes.
    QImage wide(20, 20, QImage::Format_RGBA64);
    wide.fill(QColor(1, 2, 3, 255));
    EXPECT_FALSE(ImageExportEngine::imageHasTransparency(wide));
    wide.setPixelColor(7, 7, QColor(1, 2, 3, 0));
    EXPECT_TRUE(ImageExportEngine::imageHasTransparency(wide));
}

// Opaque pictures lose only the alpha channel that said nothing; a single translucent pixel keeps it.
// Large pictures go through the spread PNG writer, small ones through Qt's.
TEST(ImageExportEngineTest, OpaquePicturesAreWrittenWithoutAnAlphaChannel) {
    const auto picture = [](int size, bool shadow) {
        return make(size, size, [shadow](int x, int y) {
            // A single pixel near the corner is easily missed by sampling, yet losing its alpha
            // would change the picture.
            if (shadow && x == 1 && y == 2) return Pixel{10, 10, 10, 60};  // a window shadow's pixel
            return Pixel{(x * 7) % 256, (y * 3) % 256, (x + y) % 256, 255};
        });
    };
    struct Case {
        ExportFormat format;
        int size;
        bool shadow;
    };
    for (const Case c :
         {Case{ExportFormat::png, 600, false}, Case{ExportFormat::png, 40, false}, Case{ExportFormat::png, 600, true},
          Case{ExportFormat::png, 40, true}, Case{ExportFormat::tiff, 40, false}, Case{ExportFormat::tiff, 40, true}}) {
        const std::string name =
            rawValue(c.format).toStdString() + " " + std::to_string(c.size) + (c.shadow ? " shadow" : "");
        const QImage source = picture(c.size, c.shadow);
        const QByteArray bytes = encoded(source, options(c.format));
        if (c.format == ExportFormat::png) {
            // IHDR's colour type: 2 is RGB, 6 RGBA.
            ASSERT_GT(bytes.size(), 26) << name;
            // The colour type follows 8 bytes of signature, 8 of chunk length and name, 8 of width
            // and height, and 1 of bit depth, so it stands at offset 25.
            EXPECT_EQ(int(bytes[25]), c.shadow ? 6 : 2) << name;
        }
        const auto decoded = ImageIOHelper::loadImage(bytes);
        ASSERT_TRUE(decoded.has_value()) << name;
        QImage raw;
        // Qt reads the bytes directly here, so the check for an alpha channel concerns the file
        // itself and not the picture that loadImage makes of it.
        raw.loadFromData(bytes);
        EXPECT_EQ(raw.hasAlphaChannel(), c.shadow) << name;
        ASSERT_EQ(decoded->size(), source.size()) << name;
        // Both formats are lossless, so dropping the alpha channel must leave the pixels exactly
        // as they were once the source's format is restored.
        EXPECT_EQ(ImageIOHelper::normalize(*decoded), source) << name;
    }
}

/*
 * Checks how PDF pages and SVG drawings are turned into images, and which inputs yield nothing.
 * The size rule is tested on plain numbers first, then through files written to a temporary
 * directory. The pdf, svg and dimensions functions are expected to agree on sizes, rotation and
 * refusals. Fixtures paint one half red, so a few sampled pixels reveal orientation, cropping and
 * background.
 */
#include "Engine/VectorPreview.h"

#include "Engine/EngineTestImages.h"
#include "Engine/HostileImageFiles.h"
#include "Engine/SpecialFormatFixtures.h"
#include "support/GzipText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <limits>

using EngineTestImages::Pixel;
using EngineTestImages::pixelAt;
using fixtures::writeFile;

namespace {

constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel red{255, 0, 0, 255};

// A landscape page whose left half is red.
fixtures::PdfPage leftRedPage(int rotate) {
    // The content sets a red fill and paints a 100 by 100 square from the origin, half of the
    // 200-unit width. No crop box is given, so the whole page shows.
    return {QRectF(0, 0, 200, 100), std::nullopt, rotate, "1 0 0 rg 0 0 100 100 re f"};
}

}  // namespace

// One point becomes one pixel, and the longer edge is reduced to maxEdge or 8192, whichever is
// smaller. Nothing is enlarged, a side never falls below one pixel, and sizes that are zero,
// negative or not finite give no result.
TEST(VectorPreviewTest, RasterSizeRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        QSizeF points;
        std::optional<double> maxEdge;
        std::optional<QSize> expected;
    };
    // For 595 by 842 with a limit of 500 the scale is 500 / 842, about 0.594, so the width becomes
    // 353. For 10000 by 3 with a limit of 100 the height would be 0.03 and is raised to 1.
    const Case cases[] = {
        {{595, 842}, 500, QSize(353, 500)},
        {{595, 842}, 1000, QSize(595, 842)},
        {{595, 842}, std::nullopt, QSize(595, 842)},
        {{20000, 10000}, std::nullopt, QSize(8192, 4096)},
        {{20000, 10000}, 9000, QSize(8192, 4096)},
        {{20000, 10000}, 8192, QSize(8192, 4096)},
        {{10000, 3}, 100, QSize(100, 1)},
        {{0.4, 0.3}, std::nullopt, QSize(1, 1)},
        {{0, 10}, std::nullopt, std::nullopt},
        {{-5, 10}, std::nullopt, std::nullopt},
        {{nan, 10}, std::nullopt, std::nullopt},
        {{inf, 10}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // A case without a limit is printed as -1 in the failure message.
        EXPECT_EQ(VectorPreview::rasterSize(c.points, c.maxEdge), c.expected)
            << c.points.width() << "×" << c.points.height() << " max " << c.maxEdge.value_or(-1);
    }
}

TEST(VectorPreviewTest, PdfPagesCountRotationAndWhiteBackground) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("doc.pdf"),
                                   fixtures::pdfDocument({leftRedPage(0), leftRedPage(90), fixtures::PdfPage{}}));
    const auto first = VectorPreview::pdf(path, 1);
    ASSERT_TRUE(first);
    // The count covers the whole document, whichever page was asked for.
    EXPECT_EQ(first->pageCount, 3);
    EXPECT_EQ(first->image.size(), QSize(200, 100));
    EXPECT_EQ(first->image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(pixelAt(first->image, 20, 50), red);
    EXPECT_EQ(pixelAt(first->image, 180, 50), white);

    // Turned a quarter clockwise: portrait, and the left half of the page is now on top.
    const auto rotated = VectorPreview::pdf(path, 2);
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->image.size(), QSize(100, 200));
    EXPECT_EQ(pixelAt(rotated->image, 50, 20), red);
    EXPECT_EQ(pixelAt(rotated->image, 50, 180), white);

    // The limit of 50 applies to the longer edge, and the page's 2:1 shape gives the height of 25.
    const auto blank = VectorPreview::pdf(path, 3, 50);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->image.size(), QSize(50, 25));
    // Steps of 6 and 7 land on row 24 and column 49, so the sampling includes the last row and
    // column, where an unpainted edge would show.
    for (int y = 0; y < 25; y += 6)
        for (int x = 0; x < 50; x += 7) ASSERT_EQ(pixelAt(blank->image, x, y), white);

    // Page numbers start at 1, so with three pages both 0 and 4 are out of range.
    EXPECT_FALSE(VectorPreview::pdf(path, 0));
    EXPECT_FALSE(VectorPreview::pdf(path, 4));
    // The reported size already includes the quarter turn, matching the rendered page.
    EXPECT_EQ(VectorPreview::dimensions(path, 2), QSize(100, 200));
    EXPECT_FALSE(VectorPreview::dimensions(path, 4));
}

TEST(VectorPreviewTest, PdfUsesTheCropBox) {
    QTemporaryDir dir;
    // The crop box cuts a 200 by 100 window at (50, 50) out of a 300 by 300 page, and the red
    // square starts at that same corner. Image pixel (20, 50) is page point (70, 100), inside the
    // square; pixel (180, 50) is (230, 100), outside it.
    fixtures::PdfPage page{QRectF(0, 0, 300, 300), QRectF(50, 50, 200, 100), 0, "1 0 0 rg 50 50 100 100 re f"};
    const auto result =
        VectorPreview::pdf(writeFile(dir, QStringLiteral("crop.pdf"), fixtures::pdfDocument({page})), 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image.size(), QSize(200, 100));
    EXPECT_EQ(pixelAt(result->image, 20, 50), red);
    EXPECT_EQ(pixelAt(result->image, 180, 50), white);
}

TEST(VectorPreviewTest, LockedBrokenAndMissingPdfsGiveNothing) {
    QTemporaryDir dir;
    EXPECT_FALSE(VectorPreview::pdf(
        writeFile(dir, QStringLiteral("locked.pdf"), fixtures::pdfDocument({leftRedPage(0)}, true)), 1));
    // A valid-looking first line is not enough: no page can be found after it.
    EXPECT_FALSE(VectorPreview::pdf(writeFile(dir, QStringLiteral("junk.pdf"), "%PDF-1.4\ngarbage"), 1));
    EXPECT_FALSE(VectorPreview::pdf(writeFile(dir, QStringLiteral("empty.pdf"), {}), 1));
    EXPECT_FALSE(VectorPreview::pdf(dir.filePath(QStringLiteral("missing.pdf")), 1));
    // A directory exists but is not a readable document, so it must fail like a missing file.
    EXPECT_FALSE(VectorPreview::pdf(dir.path(), 1));
}

TEST(VectorPreviewTest, SvgKeepsTransparency) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("shape.svg"),
                                   R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
                                        <rect x="0" y="0" width="20" height="20" fill="#ff0000"/></svg>)");
    const auto image = VectorPreview::svg(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 20));
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(pixelAt(*image, 5, 10), red);
    // Unpainted areas keep zero alpha, whereas PDF pages are laid on white.
    EXPECT_EQ(pixelAt(*image, 35, 10), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(VectorPreview::svg(path, 10)->size(), QSize(10, 5));
    EXPECT_EQ(VectorPreview::dimensions(path, 1), QSize(40, 20));

    const QString poster = writeFile(dir, QStringLiteral("poster.svg"),
                                     R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="10000"/>)");
    // The answer is the size the drawing would be rendered at, after the 8192 cap, and not the
    // 20000 by 10000 it declares.
    EXPECT_EQ(VectorPreview::dimensions(poster, 1), QSize(8192, 4096));

    EXPECT_FALSE(VectorPreview::svg(writeFile(dir, QStringLiteral("broken.svg"), "<svg <<<")));
    EXPECT_FALSE(VectorPreview::svg(dir.filePath(QStringLiteral("missing.svg"))));
}

TEST(VectorPreviewTest, CompressedSvgIsInflatedOnceWithinTheCap) {
    QTemporaryDir dir;
    const QByteArray drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
                                    <rect x="0" y="0" width="20" height="20" fill="#ff0000"/></svg>)";
    // Compressed text under the .svg name is drawn like plain text.
    const auto image = VectorPreview::svg(writeFile(dir, QStringLiteral("packed.svg"), gzipText(drawing)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 20));
    EXPECT_EQ(pixelAt(*image, 5, 10), red);

    // Compressed twice: QSvgRenderer would inflate the inner layer with no cap, so it is refused.
    const QString twice = writeFile(dir, QStringLiteral("twice.svg"), gzipText(gzipText(drawing)));
    EXPECT_FALSE(VectorPreview::svg(twice));
    // Asking only for the size must refuse the file too, so both functions give the same verdict.
    EXPECT_FALSE(VectorPreview::dimensions(twice, 1));
}

TEST(VectorPreviewTest, ImagesInADrawingOnlyInlineInAcceptedFormatsWithinTheBudget) {
    QTemporaryDir dir;
    QImage redSquare(20, 20, QImage::Format_RGB32);
    redSquare.fill(Qt::red);
    const QByteArray png = hostile::encoded(redSquare, "PNG");
    // The linked file really exists and is a valid PNG, so that case is refused for being a link
    // and not for a missing target.
    const QString pngPath = writeFile(dir, QStringLiteral("red.png"), png);
    // One such image has 1920 × 60000 = 115.2 million pixels; the two-image case adds up to 230.4
    // million.
    const QByteArray longCapture = hostile::zeroPng(1920, 60000, 8, 2);  // inside the budget alone

    struct Case {
        const char* name;
        QList<QByteArray> references;
        bool drawn;
    };
    const Case cases[] = {
        {"inline.svg", {hostile::dataReference("image/png", png)}, true},
        {"linked.svg", {pngPath.toUtf8()}, false},  // QtSvg would open any path, a FIFO too
        {"inline-ico.svg", {hostile::dataReference("image/x-icon", QByteArray::fromHex("0000010001001010"))}, false},
        {"two-long.svg",
         {hostile::dataReference("image/png", longCapture), hostile::dataReference("image/png", longCapture)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name), hostile::svgWithImages(c.references));
        const auto image = VectorPreview::svg(path);
        // A single unacceptable reference makes the whole drawing fail; it is not drawn with the
        // image left out.
        ASSERT_EQ(image.has_value(), c.drawn);
        if (image) {
            // The embedded square covers 20 by 20 pixels, so (10, 10) falls inside it and (30, 10)
            // on the untouched area beside it.
            EXPECT_EQ(pixelAt(*image, 10, 10), red);
            EXPECT_EQ(pixelAt(*image, 30, 10), (Pixel{0, 0, 0, 0}));
        }
    }
}

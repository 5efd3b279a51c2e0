/*
 * Covers the ways an image gets into and out of ImageIOHelper: loading from files and bytes,
 * bringing pixels to the common bitmap convention, thumbnails, flattening, save names and the
 * clipboard. The tests pass pictures with known pixels through the helper and probe the result,
 * exactly where nothing is lost on the way and with a tolerance where a codec or rounding shifts
 * values. An unchanged cache key or memory address serves as proof that no new bitmap was made.
 * One test lowers a process-wide Qt limit and has to put it back.
 */
#include "Engine/ImageIOHelper.h"
#include "EngineTestImages.h"
#include "Platform/Images/AvifCodec.h"
#include "Platform/Images/HeifCodec.h"
#include "Platform/Desktop/SystemClipboard.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>

using namespace EngineTestImages;

namespace {

QByteArray encodeWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Keeps JPEG losses small enough for the colour probes. PNG is lossless at any quality.
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A JPEG carrying an EXIF block with only the orientation tag, placed right after SOI.
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation) {
    // The length is given because the header ends in a NUL. "II" makes every number in the block
    // little-endian, unlike the JPEG segment length further down.
    QByteArray tiff("II*\0", 4);
    tiff.append(char(8)).append(3, '\0');              // IFD at offset 8
    tiff.append(char(1)).append('\0');                 // one entry
    tiff.append("\x12\x01", 2).append("\x03\x00", 2);  // tag 0x0112, type SHORT
    tiff.append("\x01\0\0\0", 4);                      // count 1
    // A SHORT sits at the front of the four-byte value field and the rest is padding: orientation
    // 6 becomes 06 00 00 00.
    tiff.append(char(orientation & 0xff)).append(char(orientation >> 8)).append(2, '\0');
    tiff.append(4, '\0');  // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // Counts its own two bytes but not the marker: 6 bytes of "Exif" header, 26 of TIFF and 2 make
    // 34, stored high byte first as 00 22.
    const quint16 length = quint16(payload.size() + 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    QByteArray jpeg = encodeWithQt(image, "jpeg");
    return jpeg.insert(2, segment);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too. The file is flushed and closed when it goes out of
    // scope, so callers can load the path straight away.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A left half that is red and a right half that is blue, opaque.
QImage halves(int width, int height) {
    return make(width, height, [width](int x, int) {
        // With width 40, columns 0 to 19 are red and 20 to 39 blue.
        return x < width / 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
}

}  // namespace

TEST(ImageIOHelperTest, NormalizeKeepsAnImageThatAlreadyFollowsTheConvention) {
    const QImage image = distinct(5, 4);
    // An equal cache key means that the result shares the input's pixel data, so nothing was
    // copied or redrawn.
    EXPECT_EQ(ImageIOHelper::normalize(image).cacheKey(), image.cacheKey());

    // The same pixels without a colour space are redrawn into a new bitmap.
    QImage untagged = image.copy();
    // An invalid colour space removes the tag and leaves the pixel values alone, so only the
    // missing tag can be the reason for a redraw.
    untagged.setColorSpace(QColorSpace());
    const QImage redrawn = ImageIOHelper::normalize(untagged);
    EXPECT_NE(redrawn.cacheKey(), untagged.cacheKey());
    EXPECT_TRUE(ImageIOHelper::followsConvention(redrawn));
    EXPECT_TRUE(samePixels(redrawn, image));

    // Straight-alpha input is premultiplied.
    QImage straight(1, 1, QImage::Format_RGBA8888);
    straight.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    // Each colour is scaled by 128/255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1. The
    // tolerance of 1 leaves the rounding open.
    EXPECT_TRUE(near(pixelAt(ImageIOHelper::normalize(straight), 0, 0), Pixel{100, 50, 25, 128}, 1));
}

TEST(ImageIOHelperTest, NormalizeConvertsAMovedInImageInItsOwnMemory) {
    struct Case {
        QImage::Format format;
        QColorSpace::NamedColorSpace space;
    };
    // Each format here takes 32 bits a pixel, as the result does, so the converted rows fit where
    // the old ones were. The Display P3 case also needs its colours changed, not just its layout.
    const Case cases[] = {
        {QImage::Format_ARGB32, QColorSpace::SRgb},
        {QImage::Format_RGB32, QColorSpace::SRgb},
        {QImage::Format_RGBA8888, QColorSpace::SRgb},
        {QImage::Format_ARGB32, QColorSpace::DisplayP3},
    };
    for (const Case& c : cases) {
        QImage image(64, 32, c.format);
        image.fill(QColor(200, 100, 50));
        image.setColorSpace(c.space);
        // Taken through constBits, which never detaches. The address is only compared later, not
        // read through.
        const uchar* memory = image.constBits();
        // The move matters: a second QImage sharing the data would force a copy on the first
        // write, and the address would change.
        const QImage result = ImageIOHelper::normalize(std::move(image));
        EXPECT_TRUE(ImageIOHelper::followsConvention(result)) << c.format;
        EXPECT_EQ(result.constBits(), memory) << c.format;
    }
}

TEST(ImageIOHelperTest, NormalizeAppliesEveryExifOrientation) {
    // Unequal sides, so a turn that swaps them shows in the size.
    const int w = 3, h = 2;
    const QImage stored = distinct(w, h);
    // For each orientation: the displayed size and where displayed pixel (x, y) comes from.
    struct Case {
        int orientation;
        bool swapsSides;
        // Maps a displayed pixel back to the stored one. For orientation 6 the 3x2 picture is
        // shown as 2x3: displayed (0, 0) comes from stored (0, 1), the bottom left corner, and
        // displayed (1, 2) from stored (2, 0), the top right one.
        std::function<QPoint(int x, int y)> source;
    };
    // 0 and 9 lie outside the EXIF range of 1 to 8 and must leave the picture as it is.
    const Case cases[] = {
        {0, false, [](int x, int y) { return QPoint(x, y); }},
        {1, false, [](int x, int y) { return QPoint(x, y); }},
        {2, false, [=](int x, int y) { return QPoint(w - 1 - x, y); }},
        {3, false, [=](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
        {4, false, [=](int x, int y) { return QPoint(x, h - 1 - y); }},
        {5, true, [](int x, int y) { return QPoint(y, x); }},
        {6, true, [=](int x, int y) { return QPoint(y, h - 1 - x); }},
        {7, true, [=](int x, int y) { return QPoint(w - 1 - y, h - 1 - x); }},
        {8, true, [=](int x, int y) { return QPoint(w - 1 - y, x); }},
        {9, false, [](int x, int y) { return QPoint(x, y); }},
    };
    for (const Case& c : cases) {
        const QImage shown = ImageIOHelper::normalize(stored, c.orientation);
        // Must stop the test on a mismatch: the loops run over the shown size, and a wrong one
        // would send source outside the stored picture.
        ASSERT_EQ(shown.size(), c.swapsSides ? QSize(h, w) : QSize(w, h)) << c.orientation;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint from = c.source(x, y);
                EXPECT_EQ(pixelAt(shown, x, y), pixelAt(stored, from.x(), from.y()))
                    << "orientation " << c.orientation << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageIOHelperTest, JpegOrientationIsAppliedExactlyOnce) {
    TempHome home;
    const QImage image = halves(40, 20);
    struct Case {
        quint16 orientation;
        QSize size;
        QPoint redProbe;  // a pixel that must be red
    };
    // For orientation 6 the size alone tells one turn from none or two: 40x20 becomes 20x40 after
    // one quarter turn and is 40x20 again after a second. The probe (10, 5) comes from stored (5,
    // 9), well inside the red half.
    const Case cases[] = {
        {6, QSize(20, 40), QPoint(10, 5)},  // turned clockwise: the red half is on top
        {0, QSize(40, 20), QPoint(5, 10)},  // invalid values count as upright
        {9, QSize(40, 20), QPoint(5, 10)},
        {1, QSize(40, 20), QPoint(5, 10)},
    };
    for (const Case& c : cases) {
        const QString path = home.file(QStringLiteral("o%1.jpg").arg(c.orientation));
        ASSERT_TRUE(writeFile(path, jpegWithOrientation(image, c.orientation)));
        const auto loaded = ImageIOHelper::loadImage(path);
        ASSERT_TRUE(loaded.has_value()) << c.orientation;
        EXPECT_EQ(loaded->size(), c.size) << c.orientation;
        EXPECT_TRUE(ImageIOHelper::followsConvention(*loaded));
        // JPEG is lossy, so red only has to come close. The probes stay away from the border
        // between the halves, where the colours bleed into each other.
        EXPECT_TRUE(near(pixelAt(*loaded, c.redProbe.x(), c.redProbe.y()), Pixel{255, 0, 0, 255}, 12)) << c.orientation;

        // Bytes decode the same way as the file.
        const auto fromBytes = ImageIOHelper::loadImage(jpegWithOrientation(image, c.orientation));
        ASSERT_TRUE(fromBytes.has_value());
        EXPECT_EQ(fromBytes->size(), c.size);
    }
}

TEST(ImageIOHelperTest, LoadsPngWithAlphaExactly) {
    TempHome home;
    const QImage image = make(7, 5, [](int x, int y) {
        // Alpha is only 0 or 255, so premultiplying loses nothing and the pixels can be compared
        // exactly. The largest values are 6 * 30 = 180 and 4 * 40 = 160, within a byte.
        return x == 0 ? Pixel{0, 0, 0, 0} : Pixel{x * 30, y * 40, 60, 255};
    });
    const QString path = home.file(QStringLiteral("a.png"));
    ASSERT_TRUE(writeFile(path, encodeWithQt(image, "png")));
    const auto loaded = ImageIOHelper::loadImage(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(samePixels(*loaded, image));
}

TEST(ImageIOHelperTest, LoadsHeicAvifAndJpegXl) {
    TempHome home;
    const QImage image = halves(64, 48);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // A failed encode becomes an empty array, which the first check in the loop reports under the
    // file's name.
    const Case cases[] = {
        {"a.heic", HeifCodec::encode(image, 0.9, false).value_or(QByteArray())},
        {"a.avif", AvifCodec::encode(image, 0.9, true).value_or(QByteArray())},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
        const QString path = home.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        const auto loaded = ImageIOHelper::loadImage(path);
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(loaded->size(), image.size());
        EXPECT_TRUE(ImageIOHelper::followsConvention(*loaded));
        // The border between the halves is at x = 32, so the probes at 8 and 56 are both 24 pixels
        // away from it. The tolerance allows for lossy encoding.
        EXPECT_TRUE(near(pixelAt(*loaded, 8, 24), Pixel{255, 0, 0, 255}, 16)) << c.name << pixelAt(*loaded, 8, 24);
        EXPECT_TRUE(near(pixelAt(*loaded, 56, 24), Pixel{0, 0, 255, 255}, 16)) << c.name << pixelAt(*loaded, 56, 24);
    }

    // A lossless JPEG XL file with one transparent pixel.
    const auto jxl =
        ImageIOHelper::loadImage(QStringLiteral(KORVANE_SOURCE_DIR "/tests/fixtures/Engine/gradient-4x3-alpha.jxl"));
    ASSERT_TRUE(jxl.has_value());
    EXPECT_EQ(jxl->size(), QSize(4, 3));
    EXPECT_EQ(pixelAt(*jxl, 2, 1), (Pixel{120, 100, 200, 255}));
    // A fully transparent pixel has to be zero in all channels, because the colours are
    // premultiplied.
    EXPECT_EQ(pixelAt(*jxl, 3, 2), (Pixel{0, 0, 0, 0}));
}

TEST(ImageIOHelperTest, UnreadableFilesThrowWithTheirName) {
    TempHome home;
    const QString garbage = home.file(QStringLiteral("broken.png"));
    ASSERT_TRUE(writeFile(garbage, QByteArray("not an image at all")));
    // One file exists but holds no image, the other was never created. Both must give the same
    // error, returned in the result and carrying the path.
    for (const QString& path : {garbage, home.file(QStringLiteral("missing.jpg"))}) {
        const auto loaded = ImageIOHelper::loadImage(path);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error(), ImageIOError::unreadableFile(path));
        EXPECT_TRUE(loaded.error().localizedDescription().contains(QFileInfo(path).fileName()));
    }
    EXPECT_FALSE(ImageIOHelper::loadImage(QByteArray("garbage")).has_value());
    // Empty input is an ordinary refusal, just like bytes in no known format.
    EXPECT_FALSE(ImageIOHelper::loadImage(QByteArray()).has_value());
}

// A failed save says why in the interface's words where the reason is a common one.
TEST(ImageIOHelperTest, FailedWritesSayWhy) {
    // Error codes with the same meaning for the user share a phrase. EISDIR stands for the codes
    // without one, where the text passed in by the writer comes back unchanged.
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "no permission to write there"}, {EPERM, "no permission to write there"},
        {ENOSPC, "not enough space on the disk"}, {EDQUOT, "not enough space on the disk"},
        {EROFS, "the disk is read-only"},         {EISDIR, "the writer's own text"},
    };
    for (const auto& c : cases) {
        const QString reason = ImageIOError::writeFailureReason(c.error, QStringLiteral("the writer's own text"));
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.error;
        // Only the file name appears in the message; the folder /x is left out.
        EXPECT_EQ(ImageIOError::writeFailed(QStringLiteral("/x/shot.png"), reason).localizedDescription(),
                  QStringLiteral("Couldn't save the file: shot.png (%1)").arg(reason));
    }
    TempHome home;
    // A parent that is a regular file makes the write fail whatever rights the test runs with,
    // which removing write permission would not do for root.
    const QString blocked = home.file(QStringLiteral("file/shot.png"));  // "file" is a file, not a folder
    ASSERT_TRUE(writeFile(home.file(QStringLiteral("file")), QByteArray("x")));
    const auto written = ImageIOHelper::writeFileAtomically(blocked, QByteArray("png"));
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().reason.isEmpty());
}

TEST(ImageIOHelperTest, ThumbnailSizes) {
    struct Case {
        QSize input;
        double maxEdge;
        QSize expected;
    };
    // The long side is brought to maxEdge and the other follows: 4000x10 is scaled by 0.3 to
    // 1200x3. For 5000x1 the short side would come to 0.24, so it is held at 1 pixel, as an image
    // with a zero side would be null.
    const Case cases[] = {
        {{4000, 10}, 1200, {1200, 3}},
        {{5000, 1}, 1200, {1200, 1}},
        {{10, 4000}, 1200, {3, 1200}},
        {{300, 200}, 150, {150, 100}},
    };
    for (const Case& c : cases) {
        const QImage thumbnail =
            ImageIOHelper::makeThumbnail(solid(c.input.width(), c.input.height(), {10, 20, 30, 255}), c.maxEdge);
        EXPECT_EQ(thumbnail.size(), c.expected) << c.input.width() << "x" << c.input.height();
        EXPECT_TRUE(ImageIOHelper::followsConvention(thumbnail));
    }
    const QImage small = solid(800, 600, {1, 2, 3, 255});
    // A picture within the limit is handed back as it is, neither enlarged nor copied. The next
    // check has the long side exactly at the limit, which still counts as within it.
    EXPECT_EQ(ImageIOHelper::makeThumbnail(small, 1200).cacheKey(), small.cacheKey());
    EXPECT_EQ(ImageIOHelper::makeThumbnail(small, 800).cacheKey(), small.cacheKey());
}

TEST(ImageIOHelperTest, FlattenAlphaCompositesOverTheBackground) {
    const QImage image = make(2, 1, [](int x, int) { return x == 0 ? Pixel{0, 0, 0, 0} : Pixel{0, 100, 0, 128}; });
    const QImage onWhite = ImageIOHelper::flattenAlpha(image, RGBAColor::white());
    EXPECT_EQ(pixelAt(onWhite, 0, 0), (Pixel{255, 255, 255, 255}));
    // The input is already premultiplied, so the background adds 255 * (1 - 128/255) = 127 to each
    // channel: green becomes 100 + 127 = 227, red and blue 127.
    EXPECT_TRUE(near(pixelAt(onWhite, 1, 0), Pixel{127, 227, 127, 255}, 1)) << pixelAt(onWhite, 1, 0);

    // The background may be translucent itself. Under a clear pixel it shows unchanged, with red
    // premultiplied to about 128 and alpha the same, so the result is not forced to be opaque.
    const QImage onHalfRed = ImageIOHelper::flattenAlpha(image, {1, 0, 0, 0.5});
    EXPECT_TRUE(near(pixelAt(onHalfRed, 0, 0), Pixel{128, 0, 0, 128}, 1)) << pixelAt(onHalfRed, 0, 0);
}

TEST(ImageIOHelperTest, SaveNameAndDefaultFolder) {
    // Only the last extension is replaced, so "my.shot" keeps its dot. An empty name falls back to
    // a built-in one, and JPEG is written as "jpg".
    const std::tuple<const char*, ExportFormat, const char*> names[] = {
        {"shot.png", ExportFormat::jpeg, "shot.jpg"},
        {"", ExportFormat::jpeg, "korvane.jpg"},
        {"my.shot.tiff", ExportFormat::webp, "my.shot.webp"},
        {"plain", ExportFormat::heic, "plain.heic"},
    };
    for (const auto& [name, format, expected] : names) {
        EXPECT_EQ(ImageIOHelper::proposedSaveFileName(QString::fromUtf8(name), format), QString::fromUtf8(expected));
    }

    TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("kept")));
    const QString deleted = home.file(QStringLiteral("gone/a.png"));
    const QString kept = home.file(QStringLiteral("kept/b.png"));
    // The empty path and the one whose folder doesn't exist are passed over. b.png was never
    // created either: it is the folder that has to exist, not the file.
    EXPECT_EQ(ImageIOHelper::resolveDefaultExportDirectory({QString(), deleted, kept}),
              home.file(QStringLiteral("kept")));
    // With no candidates, or none that can be used, the pictures folder is the answer.
    EXPECT_EQ(ImageIOHelper::resolveDefaultExportDirectory({}), ImageIOHelper::picturesDirectory());
    EXPECT_EQ(ImageIOHelper::resolveDefaultExportDirectory({deleted}), ImageIOHelper::picturesDirectory());
}

TEST(ImageIOHelperTest, ClipboardSourcesAreTriedInOrder) {
    TempHome home;
    // Each picture has its own size, so the size of the result tells which source was read.
    const QImage red = solid(3, 3, {255, 0, 0, 255});
    const QImage blue = solid(4, 4, {0, 0, 255, 255});
    const QImage green = solid(5, 5, {0, 255, 0, 255});
    const QString bluePath = home.file(QStringLiteral("blue.png"));
    const QString textPath = home.file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(bluePath, encodeWithQt(blue, "png")));
    ASSERT_TRUE(writeFile(textPath, QByteArray("hello")));

    {  // PNG data beats a file URL.
        QMimeData data;
        data.setData(QStringLiteral("image/png"), encodeWithQt(red, "png"));
        data.setUrls({QUrl::fromLocalFile(bluePath)});
        EXPECT_EQ(ImageIOHelper::readImage(data)->size(), QSize(3, 3));
    }
    {  // TIFF data is read when there is no PNG.
        QMimeData data;
        data.setData(QStringLiteral("image/tiff"), encodeWithQt(green, "tiff"));
        EXPECT_EQ(ImageIOHelper::readImage(data)->size(), QSize(5, 5));
    }
    {  // An unreadable file is skipped for the next one.
        QMimeData data;
        // The text file comes first, so stopping at the first URL would give no image.
        data.setUrls({QUrl::fromLocalFile(textPath), QUrl::fromLocalFile(bluePath)});
        EXPECT_EQ(ImageIOHelper::readImage(data)->size(), QSize(4, 4));
    }
    {  // Another program's image data in a further format goes through our decoders.
        QMimeData data;
        data.setData(QStringLiteral("image/bmp"), encodeWithQt(blue, "bmp"));
        const auto image = ImageIOHelper::readImage(data);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(4, 4));
    }
    {  // Only a non-image file: the image object comes next.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(textPath)});
        // Image data set as an object rather than encoded bytes. It has the last turn here, after
        // the URL has yielded nothing.
        data.setImageData(green);
        const auto image = ImageIOHelper::readImage(data);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(5, 5));
        EXPECT_TRUE(ImageIOHelper::followsConvention(*image));
    }
    {
        QMimeData data;
        data.setText(QStringLiteral("text only"));
        EXPECT_FALSE(ImageIOHelper::readImage(data).has_value());
    }

    SystemClipboard system;
    // A round trip through the real clipboard; the picture is opaque and must come back with the
    // very same pixels.
    ASSERT_TRUE(ImageIOHelper::copyToClipboard(system, red));
    ASSERT_NE(system.mimeData(), nullptr);
    const auto pasted = ImageIOHelper::readImage(*system.mimeData());
    ASSERT_TRUE(pasted.has_value());
    EXPECT_TRUE(samePixels(*pasted, red));
}

TEST(ImageIOHelperTest, ClipboardWritesAndReadsThroughTheSeam) {
    FakeClipboard clipboard;
    EXPECT_EQ(clipboard.mimeData(), nullptr) << "no clipboard";
    EXPECT_FALSE(ImageIOHelper::copyToClipboard(clipboard, QImage()));
    EXPECT_TRUE(clipboard.written.isEmpty()) << "an empty image never reaches the clipboard";

    // Straight alpha and no colour space, so the input doesn't follow the convention, yet what is
    // pasted has to.
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 128));
    ASSERT_TRUE(ImageIOHelper::copyToClipboard(clipboard, image));
    ASSERT_EQ(clipboard.written.size(), 1);
    ASSERT_NE(clipboard.mimeData(), nullptr);
    const auto pasted = ImageIOHelper::readImage(*clipboard.mimeData());
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->size(), QSize(6, 4));
    EXPECT_TRUE(ImageIOHelper::followsConvention(*pasted));

    // A clipboard that turns the write down must show in the return value, even for an image that
    // was accepted a moment ago.
    clipboard.refusesWrites = true;
    EXPECT_FALSE(ImageIOHelper::copyToClipboard(clipboard, image));
}

TEST(ImageIOHelperTest, OwnDecodersKeepToTheAllocationLimit) {
    // 1024 * 512 * 4 bytes is exactly 2 MB, twice the limit of 1 MB set below.
    const QImage image = solid(1024, 512, {10, 20, 30, 255});  // 2 MB decoded
    const QByteArray heic = HeifCodec::encode(image, 0.5, false).value_or(QByteArray());
    const QByteArray avif = AvifCodec::encode(image, 0.5, false).value_or(QByteArray());
    // The limit belongs to the whole process. The outcomes are therefore kept in variables and the
    // old value is put back before anything is checked, so that later loads and tests don't run
    // under the small limit.
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const bool heicRefused = !ImageIOHelper::loadImage(heic).has_value();
    const bool avifRefused = !ImageIOHelper::loadImage(avif).has_value();
    QImageReader::setAllocationLimit(previous);
    EXPECT_TRUE(heicRefused);
    EXPECT_TRUE(avifRefused);
    // The same bytes load under the old limit, which shows that the refusals came from the limit
    // and not from a failed encode: an empty array would have been refused as well.
    EXPECT_TRUE(ImageIOHelper::loadImage(heic).has_value());
    EXPECT_TRUE(ImageIOHelper::loadImage(avif).has_value());
}

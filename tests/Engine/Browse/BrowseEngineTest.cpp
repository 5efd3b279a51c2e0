/*
 * Exercises the picture browser's engine: scanning, sorting, filtering, thumbnails, GIF animation,
 * metadata, image caches, trash and favourite places. Sorting and filtering work on items made up
 * in memory, while loading and metadata tests write real files into a temporary folder and read
 * them back through the engine. Where no ready fixture serves, the file bytes are built or damaged
 * by hand, so several tests depend on exact offsets in the GIF, PNG and JPEG XL layouts. The trash
 * and favourites tests also change environment variables of the whole process and put them back at
 * the end.
 */
#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"

#include "Engine/SpecialFormatFixtures.h"
#include "support/BrowseFixtures.h"

#include "Engine/ImageIOHelper.h"
#include "Platform/Images/QtImageDecoder.h"

#include <QColorSpace>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <jxl/encode.h>

#include <memory>
#include <vector>

namespace {

using namespace BrowseFixtures;

// A fixed UTC moment, so date comparisons do not depend on the machine's clock or time zone.
const QDateTime when(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);

// The path need not exist: size and dates come from the arguments, which lets the sort tests
// create exact ties.
BrowseFileItem item(const QString& path, qint64 size = 1, QDateTime modified = when, QDateTime created = when) {
    return BrowseFileItem::make(QUrl::fromLocalFile(path), std::nullopt, std::nullopt, size, modified, created);
}

QStringList names(const std::vector<BrowseFileItem>& items) {
    QStringList list;
    for (const auto& i : items) list << i.name;
    return list;
}

// Takes size and date from the file as it is now, so call it after the last write to that file.
// The modification time also serves as the creation time.
BrowseFileItem scanned(const QString& path) {
    const QFileInfo info(path);
    return BrowseFileItem::make(QUrl::fromLocalFile(path), std::nullopt, std::nullopt, info.size(),
                                info.lastModified().toUTC(), info.lastModified().toUTC());
}

}  // namespace

TEST(BrowseEngineTest, SupportedExtensions) {
    EXPECT_EQ(BrowseEngine::supportedExtensions().size(), 25);
    EXPECT_TRUE(BrowseEngine::isSupportedImageFile(QUrl::fromLocalFile("/x/A.JPEG")));
    EXPECT_TRUE(BrowseEngine::isSupportedImageFile(QUrl::fromLocalFile("/x/a.ktx2")));
    EXPECT_FALSE(BrowseEngine::isSupportedImageFile(QUrl::fromLocalFile("/x/a.txt")));
    // A file merely called "png" has no dot and so no extension; the check must not match on the
    // bare name.
    EXPECT_FALSE(BrowseEngine::isSupportedImageFile(QUrl::fromLocalFile("/x/png")));
}

TEST(BrowseEngineTest, ScanListsOneLevelOfPicturesAndSubfolders) {
    QTemporaryDir dir;
    writeImage(dir.filePath("a.PNG"), 4, 4);
    write(dir.filePath("b.txt"), "text");
    writeImage(dir.filePath(".hidden.png"), 4, 4);
    write(dir.filePath("c"), "no extension");
    QDir(dir.path()).mkpath("Photos.app");
    // Mixed case and numbers without padding: plain character order would put img10 before img2,
    // whereas the expected list compares the digits as numbers and ignores case.
    for (const char* name : {"img10", "img2", "Img1"}) QDir(dir.path()).mkpath(name);
    writeImage(dir.filePath("img2/inner.png"), 4, 4);
    // Seconds and nanoseconds are set separately: 1700000000 s plus 500000000 ns must come back as
    // 1700000000500 ms, so a scan that dropped the fraction would fail.
    setModified(dir.filePath("a.PNG"), 1700000000, 500000000);

    // The trailing "/./" checks that item URLs are built from a tidied path; otherwise the
    // comparison with the plain file URL below would fail.
    const auto scan = BrowseEngine::scanDirectory(QUrl::fromLocalFile(dir.path() + "/./"));
    // Only a.PNG counts: the text file, the hidden picture, the file without an extension and the
    // picture inside img2 are all left out.
    ASSERT_EQ(scan.images.size(), 1u);
    const BrowseFileItem& a = scan.images.front();
    EXPECT_EQ(a.name, "a.PNG");
    EXPECT_EQ(a.fileExtension, "png");
    EXPECT_EQ(a.url, QUrl::fromLocalFile(dir.filePath("a.PNG")));
    EXPECT_EQ(a.fileSize, QFileInfo(dir.filePath("a.PNG")).size());
    EXPECT_EQ(a.modifiedDate.toMSecsSinceEpoch(), 1700000000500);
    QStringList folders;
    for (const auto& folder : scan.subfolders) folders << folder.name;
    // Photos.app is a real directory here, yet it is not offered as a subfolder.
    EXPECT_EQ(folders, (QStringList{"Img1", "img2", "img10"}));

    // A missing folder, or a file passed as a folder, gives an empty result and not an error, so
    // callers cannot tell it from an empty folder.
    const auto missing = BrowseEngine::scanDirectory(QUrl::fromLocalFile(dir.filePath("gone")));
    EXPECT_TRUE(missing.images.empty() && missing.subfolders.empty());
    const auto file = BrowseEngine::scanDirectory(QUrl::fromLocalFile(dir.filePath("b.txt")));
    EXPECT_TRUE(file.images.empty());
}

TEST(BrowseEngineTest, SortOrders) {
    const auto early = when.addSecs(-100);
    // Built around ties: two files of size 5, two of size 1, and only two distinct dates. By date
    // ascending, photo2 and Apple share the earlier moment and come out as Apple, photo2; the
    // other three then follow by name.
    const std::vector<BrowseFileItem> items{
        item("/f/photo10.png", 5, when), item("/f/photo2.png", 5, early), item("/f/banana.png", 9, when),
        item("/f/Apple.png", 1, early),  item("/g/apple.png", 1, when),
    };
    const struct {
        BrowseSortField field;
        BrowseSortOrder order;
        QStringList expected;
    } cases[] = {
        {BrowseSortField::name,
         BrowseSortOrder::ascending,
         {"Apple.png", "apple.png", "banana.png", "photo2.png", "photo10.png"}},
        {BrowseSortField::name,
         BrowseSortOrder::descending,
         {"photo10.png", "photo2.png", "banana.png", "apple.png", "Apple.png"}},
        // Equal sizes fall back to the name, reversed too in descending order.
        {BrowseSortField::fileSize,
         BrowseSortOrder::descending,
         {"banana.png", "photo10.png", "photo2.png", "Apple.png", "apple.png"}},
        {BrowseSortField::fileSize,
         BrowseSortOrder::ascending,
         {"Apple.png", "apple.png", "photo2.png", "photo10.png", "banana.png"}},
        {BrowseSortField::modifiedDate,
         BrowseSortOrder::ascending,
         {"Apple.png", "photo2.png", "apple.png", "banana.png", "photo10.png"}},
    };
    // Apple.png and apple.png tie on size and on name. Both size orders keep Apple.png first,
    // while descending name order puts it last, so a change to the tie-breaking has to satisfy
    // both.
    for (const auto& c : cases) {
        EXPECT_EQ(names(BrowseEngine::sortItems(items, c.field, c.order)), c.expected)
            << rawValue(c.field).toStdString();
    }
    // Apple.png and apple.png compare the same by name: their paths decide (/f before /g).
    const auto byName = BrowseEngine::sortItems(items, BrowseSortField::name, BrowseSortOrder::ascending);
    EXPECT_EQ(byName[0].url.toLocalFile(), "/f/Apple.png");
}

TEST(BrowseEngineTest, UnreportedCreationSortsAsModification) {
    // The dates run against the names: c is at the distant past, b at the base moment and a ten
    // seconds later. The expected c, b, a therefore matches neither the input order nor ascending
    // names.
    const std::vector<BrowseFileItem> items{item("/f/b.png", 1, when, when),
                                            item("/f/a.png", 1, when.addSecs(10), when.addSecs(10)),
                                            item("/f/c.png", 1, browseDistantPast(), browseDistantPast())};
    EXPECT_EQ(names(BrowseEngine::sortItems(items, BrowseSortField::createdDate, BrowseSortOrder::ascending)),
              (QStringList{"c.png", "b.png", "a.png"}));
}

TEST(BrowseEngineTest, FilterTrimsAndIgnoresCase) {
    const std::vector<BrowseFileItem> items{item("/f/img_001.jpg"), item("/f/My IMG.png"), item("/f/image.png")};
    // The first query trims to "IMG" and matches without regard to case, but image.png holds "ima"
    // and drops out. A query of blanks trims to nothing and keeps the whole list; matches stay in
    // input order.
    const std::pair<QString, QStringList> cases[] = {
        {"  IMG \n", {"img_001.jpg", "My IMG.png"}},
        {"   ", {"img_001.jpg", "My IMG.png", "image.png"}},
        {".PNG", {"My IMG.png", "image.png"}},
        {"f/", {}},  // the folder is not searched
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(names(BrowseEngine::filterItems(items, query)), expected) << query.toStdString();
}

TEST(BrowseEngineTest, ThumbnailsFitTheLongEdgeUpright) {
    QTemporaryDir dir;
    const QString jpeg = writeImage(dir.filePath("wide.jpg"), 1600, 1200, "JPEG");
    auto thumbnail = BrowseEngine::loadThumbnail(QUrl::fromLocalFile(jpeg), 440);
    ASSERT_TRUE(thumbnail);
    // The long edge shrinks from 1600 to 440, a factor of 0.275, so 1200 becomes 330.
    EXPECT_EQ(thumbnail->size(), QSize(440, 330));
    EXPECT_EQ(thumbnail->format(), QImage::Format_RGBA8888_Premultiplied);

    // Orientation 6 means a quarter turn, so width and height swap. The path and requested size
    // are the same as before, so the second load must notice that the file was rewritten.
    writeExif(jpeg, {{"Exif.Image.Orientation", "6"}});
    thumbnail = BrowseEngine::loadThumbnail(QUrl::fromLocalFile(jpeg), 440);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(330, 440));

    // The decoder path never goes below 64; a PDF renders at exactly the asked size.
    EXPECT_EQ(BrowseEngine::loadThumbnail(QUrl::fromLocalFile(jpeg), 20)->size(), QSize(48, 64));
    const QString pdf = write(dir.filePath("doc.pdf"), fixtures::pdfDocument({{}}));
    const auto page = BrowseEngine::loadThumbnail(QUrl::fromLocalFile(pdf), 20);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width(), 20);

    // A picture smaller than the requested edge keeps its size; thumbnails are never scaled up
    // here.
    const QString small = writeImage(dir.filePath("small.png"), 30, 10);
    EXPECT_EQ(BrowseEngine::loadThumbnail(QUrl::fromLocalFile(small), 440)->size(), QSize(30, 10));
}

// JPEG thumbnails come from libjpeg directly: they must look as they did through Qt's scaled read
// (same DCT scale and smoothing, orientation and colour profile applied), whatever the file holds.
TEST(BrowseEngineTest, JpegThumbnailsLookAsThroughQtsReader) {
    QTemporaryDir dir;
    // Each case changes few things from a plain sRGB baseline JPEG, so a failure points at one
    // feature: scale, scan type, orientation, profile or channel count.
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format = QImage::Format_RGB32;
        QColorSpace::NamedColorSpace space = QColorSpace::SRgb;
        bool progressive = false;
        const char* orientation = nullptr;
    };
    const Case cases[] = {
        {"eighth.jpg", {3600, 2400}},  // decoded at 1/8, then fitted
        {"turned.jpg", {1600, 1200}, QImage::Format_RGB32, QColorSpace::SRgb, true, "6"},
        {"mirrored.jpg", {1200, 1000}, QImage::Format_RGB32, QColorSpace::SRgb, false, "7"},
        {"p3.jpg", {1000, 700}, QImage::Format_RGB32, QColorSpace::DisplayP3},
        {"grey.jpg", {900, 600}, QImage::Format_Grayscale8},
        {"small.jpg", {300, 200}},  // smaller than asked: kept
    };
    for (const Case& c : cases) {
        QImage picture(c.size, c.format);
        {
            // The block ends the painter before the image is tagged and written. The thin diagonal
            // lines over a gradient give sharp edges, where a different scale or smoothing filter
            // would show most.
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, c.size.width(), c.size.height());
            gradient.setColorAt(0, QColor(250, 40, 20));
            gradient.setColorAt(0.5, QColor(20, 200, 90));
            gradient.setColorAt(1, QColor(30, 60, 240));
            painter.fillRect(picture.rect(), gradient);
            painter.setPen(QPen(Qt::white, 3));
            for (int x = 0; x < c.size.width(); x += 37) painter.drawLine(x, 0, c.size.width() - x, c.size.height());
        }
        // Only tags the pixels with the colour space and converts nothing, so the same numbers
        // mean different colours in the Display P3 case.
        picture.setColorSpace(c.space);
        const QString path = dir.filePath(c.name);
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.setProgressiveScanWrite(c.progressive);
        ASSERT_TRUE(writer.write(picture)) << c.name;
        // Done after the writer has finished, because the tag is added to the file on disk. The
        // stored pixels stay unturned; both reading paths have to apply the orientation
        // themselves.
        if (c.orientation) writeExif(path, {{"Exif.Image.Orientation", c.orientation}});

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The reference result: the very same bytes at the same target edge, then brought to the
        // engine's usual form by normalize so that the bytes can be compared directly.
        const auto throughQt = QtImageDecoder::decodeScaled(file.readAll(), 440);
        ASSERT_TRUE(throughQt) << c.name;
        const QImage expected = ImageIOHelper::normalize(*throughQt);
        const auto thumbnail = BrowseEngine::loadThumbnail(QUrl::fromLocalFile(path), 440);
        ASSERT_TRUE(thumbnail) << c.name;
        // An assertion, not an expectation, because the loop below walks both images using the
        // expected size.
        ASSERT_EQ(thumbnail->size(), expected.size()) << c.name;
        EXPECT_EQ(thumbnail->format(), expected.format()) << c.name;
        EXPECT_EQ(thumbnail->colorSpace(), expected.colorSpace()) << c.name;
        int largest = 0;
        for (int y = 0; y < expected.height(); ++y) {
            const uchar* a = thumbnail->constScanLine(y);
            const uchar* b = expected.constScanLine(y);
            // Compares four bytes per pixel, row by row through the scan lines, since rows may
            // carry padding. The worst single channel difference is kept, and a difference of 1 is
            // allowed for rounding.
            for (int i = 0; i < expected.width() * 4; ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
        }
        EXPECT_LE(largest, 1) << c.name;
    }
}

TEST(BrowseEngineTest, BadFilesGiveNoImage) {
    QTemporaryDir dir;
    const QString truncated = dir.filePath("cut.jpg");
    {
        const QString whole = writeImage(dir.filePath("whole.jpg"), 64, 64, "JPEG");
        QFile file(whole);
        file.open(QIODevice::ReadOnly);
        // Forty bytes keep the JPEG signature but cut the file off long before any picture data.
        write(truncated, file.read(40));
    }
    const QStringList bad{write(dir.filePath("empty.png"), {}), truncated,
                          write(dir.filePath("text.png"), "not a picture"),
                          // A JPEG start and nothing readable after it: the reader's format stays unset.
                          write(dir.filePath("garbage.jpg"), QByteArray("\xff\xd8\xff\xe0garbage", 11)),
                          write(
                              dir.filePath("huge.png"),
                              [] {
        // A PNG header claiming 100000 × 100000 pixels.
        QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00", 29);
        // The literal is 8 signature bytes, 4 of length, 4 of type and 13 of header data, 29 in
        // all; the length is passed explicitly because the text contains zero bytes. 0x000186a0 is
        // 100000, and the four appended zeros fill the checksum field.
        return png + QByteArray(4, 0);
                              }()),
                          dir.filePath("missing.png")};
    for (const QString& path : bad) {
        EXPECT_FALSE(BrowseEngine::loadThumbnail(QUrl::fromLocalFile(path), 440)) << path.toStdString();
        EXPECT_FALSE(BrowseEngine::loadViewerImage(QUrl::fromLocalFile(path))) << path.toStdString();
        // Metadata has no failure result: even a missing file gives a record, and its frame count
        // must be 1, not 0.
        const BrowseImageMetadata metadata = BrowseEngine::readMetadata(scanned(path), 1);
        EXPECT_EQ(metadata.frameCount, 1);
    }
}

TEST(BrowseEngineTest, GifDelaysAndFrameLimits) {
    QTemporaryDir dir;
    // The frame without a delay entry follows one of 0.05 s: it plays 0.1 s, not its neighbour's delay.
    const QString gif = write(dir.filePath("a.gif"), animatedGif({0, 1, 5, std::nullopt, 3}));
    const auto animation = BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(gif), 240);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 5u);
    // GIF delays are in hundredths of a second. Entries of 0 and 1 are raised to 0.1 s, as is the
    // missing one, while 5 and 3 are kept as 0.05 and 0.03 s.
    const std::vector<double> expected{0.1, 0.1, 0.05, 0.1, 0.03};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(animation->durations[i], expected[i], 1e-9) << i;
    EXPECT_EQ(animation->frames.front().format(), QImage::Format_RGBA8888_Premultiplied);

    // The second argument caps the number of frames: a longer animation is cut to its first frames
    // and not refused. A single frame, by contrast, is not an animation at all.
    EXPECT_EQ(BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(gif), 3)->frames.size(), 3u);
    EXPECT_FALSE(
        BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(write(dir.filePath("one.gif"), animatedGif({5}))), 240));
    // GIF data under another name is no animation.
    EXPECT_FALSE(
        BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(write(dir.filePath("a.png"), animatedGif({5, 5}))), 240));
}

TEST(BrowseEngineTest, UndecodableGifFramesAreSkipped) {
    QTemporaryDir dir;
    // Frames 0..3 last 0.04, 0.06, 0.08 and 0.12 s; frame i is coloured i % 2.
    const QByteArray good = animatedGif({4, 6, 8, 12});
    // Finds the start of the control block of the given frame by searching for its two marker
    // bytes. This needs one such block per frame and no local colour table between descriptor and
    // data.
    const auto frameData = [&](int index) {
        // The LZW minimum code size byte of frame `index`: past its control block and descriptor.
        qsizetype at = good.indexOf(QByteArray("\x21\xf9", 2));
        for (int i = 0; i < index; ++i) at = good.indexOf(QByteArray("\x21\xf9", 2), at + 1);
        // The control block takes 8 bytes and the image descriptor 10, so the code size byte lies
        // 18 bytes after the marker.
        return at + 8 + 10;
    };
    QByteArray badCodeSize = good;
    // GIF codes are at most 12 bits wide, so a minimum code size of 13 cannot be valid.
    badCodeSize[frameData(1)] = char(13);
    QByteArray badCodes = good;
    // Skips the code size byte and the sub-block length, and overwrites the first two data bytes.
    // The block structure stays intact, so only decoding the codes can fail.
    badCodes[frameData(2) + 2] = char(0xff);
    badCodes[frameData(2) + 3] = char(0xff);
    QByteArray twoBad = badCodeSize;
    twoBad[frameData(2)] = char(13);
    // The expected durations are those of the surviving frames. A skipped frame takes its own
    // delay with it: losing frame 1 leaves 0.04, 0.08 and 0.12, and neither neighbour is made
    // longer.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<double> durations;  // empty: no animation
    };
    const Case cases[] = {
        {"middle frame with an impossible code size", badCodeSize, {0.04, 0.08, 0.12}},
        {"middle frame with codes never defined", badCodes, {0.04, 0.06, 0.12}},
        {"two bad frames", twoBad, {0.04, 0.12}},
        {"cut inside the last frame", good.left(frameData(3) + 3), {0.04, 0.06, 0.08}},
        {"only one frame decodes", good.left(frameData(1) + 3), {}},
    };
    for (const Case& c : cases) {
        const QString path = write(dir.filePath(QString::fromLatin1(c.name) + ".gif"), c.bytes);
        const auto animation = BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(path), 240);
        if (c.durations.empty()) {
            EXPECT_FALSE(animation) << c.name;
            continue;
        }
        ASSERT_TRUE(animation) << c.name;
        // Checked before the loop, which indexes the animation's durations by the expected count.
        ASSERT_EQ(animation->durations.size(), c.durations.size()) << c.name;
        for (std::size_t i = 0; i < c.durations.size(); ++i)
            EXPECT_NEAR(animation->durations[i], c.durations[i], 1e-9) << c.name;
    }
    // Cutting a frame never costs the limit: 240 good frames come after a bad one.
    std::vector<std::optional<int>> many(300, 5);
    QByteArray longBad = animatedGif(many);
    // Offset 18 is the code size byte of the first frame, as above. Of 300 frames 299 stay
    // readable, so the full limit of 240 must still be reached; counting the bad frame would give
    // 239.
    longBad[longBad.indexOf(QByteArray("\x21\xf9", 2)) + 18] = char(13);
    const auto limited =
        BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(write(dir.filePath("long.gif"), longBad)), 240);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->frames.size(), 240u);
}

TEST(BrowseEngineTest, GifFramesStopAtTheViewerBudget) {
    QTemporaryDir dir;
    // 40 frames of 2000 × 1100 pixels decode to 352 MB, past the 320 MiB budget: the still picture stays.
    const QString gif = write(dir.filePath("big.gif"), animatedGif(std::vector<std::optional<int>>(40, 5), 2000, 1100));
    EXPECT_FALSE(BrowseEngine::loadAnimatedGIF(QUrl::fromLocalFile(gif), 240));
    EXPECT_TRUE(BrowseEngine::loadViewerImage(QUrl::fromLocalFile(gif)));
}

TEST(BrowseEngineTest, MetadataFromHeadersAndExif) {
    QTemporaryDir dir;
    const QString jpeg = writeImage(dir.filePath("photo.jpg"), 40, 30, "JPEG");
    writeExif(jpeg,
              {{"Exif.Image.Orientation", "6"},
               {"Exif.Image.Make", "Apple"},
               {"Exif.Image.Model", "iPhone 15 Pro"},
               {"Exif.Photo.LensModel", "   "},
               {"Exif.Photo.DateTimeOriginal", "2024:05:01 10:00:00"}},
              {{"Exif.Photo.FNumber", {178, 100}},
               {"Exif.Photo.ExposureTime", {4, 1000}},
               {"Exif.Photo.FocalLength", {686, 100}}},
              {{"Exif.Photo.ISOSpeedRatings", {100, 200}}, {"Exif.Photo.FocalLengthIn35mmFilm", {24}}});
    // Expected texts follow from the fractions: 178/100 rounds to f/1.8, 4/1000 becomes 1/250, and
    // 686/100 rounds to 6.9. Of the two ISO values the first is used, and the blank lens name
    // counts as absent. Orientation 6 turns the stored 40 × 30 into 30 × 40.
    const BrowseImageMetadata m = BrowseEngine::readMetadata(scanned(jpeg), 1);
    EXPECT_EQ(QSize(m.pixelWidth, m.pixelHeight), QSize(30, 40));
    EXPECT_EQ(m.formatName, "JPEG");
    EXPECT_EQ(m.cameraModel, "Apple iPhone 15 Pro");  // the model does not hold the make
    EXPECT_EQ(m.lensModel, std::nullopt);
    EXPECT_EQ(m.aperture, "f/1.8");
    EXPECT_EQ(m.shutterSpeed, "1/250s");
    EXPECT_EQ(m.iso, "ISO 100");
    EXPECT_EQ(m.focalLength, "6.9mm (equivalent 24mm)");
    EXPECT_EQ(m.dateTimeOriginal, "2024:05:01 10:00:00");
    EXPECT_EQ(m.bitDepth, 8);
    EXPECT_FALSE(m.hasAlpha);
    EXPECT_TRUE(m.hasExifDetails());

    // A PNG named .jpg reports its real format; a three-frame GIF is animated.
    QImage alpha(5, 5, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    const QString png = dir.filePath("fake.jpg");
    // The format is named explicitly, because saving by the .jpg suffix alone would write a JPEG.
    alpha.save(png, "PNG");
    const BrowseImageMetadata p = BrowseEngine::readMetadata(scanned(png), 1);
    EXPECT_EQ(p.formatName, "PNG");
    EXPECT_TRUE(p.hasAlpha);
    EXPECT_FALSE(p.hasExifDetails());
    const QString gif = write(dir.filePath("three.gif"), animatedGif({5, 5, 5}));
    const BrowseImageMetadata g = BrowseEngine::readMetadata(scanned(gif), 1);
    EXPECT_TRUE(g.isAnimated);
    EXPECT_EQ(g.frameCount, 3);
}

namespace {

// A bare JPEG XL codestream of a grey picture, through libjxl's encoder.
QByteArray jxlCodestream(int width, int height, JxlOrientation orientation) {
    // The custom deleter frees the encoder on return. The checks here are expectations, since
    // gtest's fatal assertions cannot be used in a function that returns a value.
    const std::unique_ptr<JxlEncoder, void (*)(JxlEncoder*)> encoder(JxlEncoderCreate(nullptr), JxlEncoderDestroy);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    // Width and height are those of the stored pixels, before the orientation is applied: 6 × 4
    // with a quarter turn is shown as 4 × 6.
    info.xsize = uint32_t(width);
    info.ysize = uint32_t(height);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.orientation = orientation;
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    EXPECT_EQ(JxlEncoderSetBasicInfo(encoder.get(), &info), JXL_ENC_SUCCESS);
    EXPECT_EQ(JxlEncoderSetColorEncoding(encoder.get(), &colour), JXL_ENC_SUCCESS);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    const std::vector<uint8_t> pixels(size_t(width * height * 3), 128);
    EXPECT_EQ(JxlEncoderAddImageFrame(JxlEncoderFrameSettingsCreate(encoder.get(), nullptr), &format, pixels.data(),
                                      pixels.size()),
              JXL_ENC_SUCCESS);
    // Must come before the output is drawn: it tells the encoder that the frame just added is the
    // last, so that it can finish the stream.
    JxlEncoderCloseInput(encoder.get());
    QByteArray out(4096, '\0');
    uint8_t* next = reinterpret_cast<uint8_t*>(out.data());
    size_t available = size_t(out.size());
    EXPECT_EQ(JxlEncoderProcessOutput(encoder.get(), &next, &available), JXL_ENC_SUCCESS);
    // The encoder lowers the available count as it writes, so what is left is the unused tail. A
    // picture needing more than 4096 bytes would fail the success check above.
    out.truncate(out.size() - qsizetype(available));
    return out;
}

QByteArray box(const char* type, const QByteArray& payload) {
    // The size counts the 8-byte header too and is written with the highest byte first: a payload
    // of 4 bytes gives 12, stored as 00 00 00 0c. The type must have four characters.
    const quint32 size = quint32(payload.size() + 8);
    QByteArray out;
    for (const int shift : {24, 16, 8, 0}) out.append(char(size >> shift & 0xff));
    return out + QByteArray(type, 4) + payload;
}

}  // namespace

TEST(BrowseEngineTest, JxlAndAstcSizesComeFromTheirHeaders) {
    QTemporaryDir dir;
    const QByteArray turned = jxlCodestream(6, 4, JXL_ORIENT_ROTATE_90_CW);
    // The container form with a metadata box larger than the first bytes read before the codestream.
    const QByteArray container =
        box("JXL ", QByteArray("\r\n\x87\n", 4)) + box("ftyp", QByteArray("jxl \0\0\0\0jxl ", 12)) +
        box("xml ", QByteArray(100 * 1024, ' ')) + box("jxlc", jxlCodestream(5, 3, JXL_ORIENT_IDENTITY));
    // A 6 × 4 picture in 4 × 4 blocks needs two blocks across and one down, hence this block twice
    // in the complete texture.
    const QByteArray block = fixtures::constantAstcBlock(0xFFFF, 0, 0, 0xFFFF);
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;
        bool alpha;
    };
    const Case cases[] =
        {
            {"alpha.jxl",
             [] {
        QFile fixture(QStringLiteral(KORVANE_SOURCE_DIR "/tests/fixtures/Engine/gradient-4x3-alpha.jxl"));
        fixture.open(QIODevice::ReadOnly);
        return fixture.readAll();
             }(),
             {4, 3},
             true},
            {"turned.jxl", turned, {4, 6}, false},  // the header's orientation turns the stored 6 × 4
            {"boxed.jxl", container, {5, 3}, false},
            {"cut.jxl", turned.left(4), {0, 0}, false},
            {"texture.astc", fixtures::astcFile(4, 4, 1, 6, 4, 1, block + block), {6, 4}, false},
            {"cut.astc", fixtures::astcFile(4, 4, 1, 6, 4, 1, {}).left(12), {0, 0}, false},
    };
    for (const Case& c : cases) {
        const QString path = write(dir.filePath(c.name), c.bytes);
        // The two cut files end inside their headers and must report 0 × 0 without failing. Their
        // format name still comes out, matching the upper-cased extension.
        const BrowseImageMetadata m = BrowseEngine::readMetadata(scanned(path), 1);
        EXPECT_EQ(QSize(m.pixelWidth, m.pixelHeight), c.size) << c.name;
        EXPECT_EQ(m.formatName, QFileInfo(path).suffix().toUpper()) << c.name;
        EXPECT_EQ(m.hasAlpha, c.alpha) << c.name;
    }
}

TEST(BrowseEngineTest, CameraTexts) {
    QTemporaryDir dir;
    struct Case {
        std::map<std::string, std::string> texts;
        std::map<std::string, Exiv2::Rational> rationals;
        std::map<std::string, std::vector<uint16_t>> shorts;
        std::optional<QString> camera, shutter, focal;
    };
    // Covers the wording choices: 1/3 stays a fraction while 1/2 and 2/1 become decimals, and 50
    // loses its decimals while 4.5 keeps them. "Canon " with an empty model is trimmed to the make
    // alone, and a 35 mm equivalent equal to the real focal length is not repeated.
    const Case cases[] = {
        {{{"Exif.Image.Make", "SONY"}, {"Exif.Image.Model", "ILCE-7M3"}},
         {{"Exif.Photo.ExposureTime", {1, 3}}},
         {},
         "SONY ILCE-7M3",
         "1/3s",
         std::nullopt},
        {{{"Exif.Image.Make", "Canon "}, {"Exif.Image.Model", ""}},
         {{"Exif.Photo.ExposureTime", {1, 2}}, {"Exif.Photo.FocalLength", {50, 1}}},
         {{"Exif.Photo.FocalLengthIn35mmFilm", {50}}},
         "Canon",
         "0.5s",
         "50mm"},
        {{},
         {{"Exif.Photo.ExposureTime", {2, 1}}, {"Exif.Photo.FocalLength", {35, 1}}},
         {},
         std::nullopt,
         "2.0s",
         "35mm"},
        {{}, {{"Exif.Photo.FocalLength", {45, 10}}}, {}, std::nullopt, std::nullopt, "4.5mm"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString jpeg = writeImage(dir.filePath(QString("c%1.jpg").arg(n++)), 8, 8, "JPEG");
        writeExif(jpeg, c.texts, c.rationals, c.shorts);
        const BrowseImageMetadata m = BrowseEngine::readMetadata(scanned(jpeg), 1);
        EXPECT_EQ(m.cameraModel, c.camera) << n;
        EXPECT_EQ(m.shutterSpeed, c.shutter) << n;
        EXPECT_EQ(m.focalLength, c.focal) << n;
    }
}

TEST(BrowseEngineTest, PdfMetadataByPage) {
    QTemporaryDir dir;
    std::vector<fixtures::PdfPage> pages(3);
    // Only the second page gets its own size, so reading the wrong page would show. Page numbers
    // start at 1, so page 2 is index 1.
    pages[1].mediaBox = QRectF(0, 0, 300, 50);
    const QString pdf = write(dir.filePath("doc.pdf"), fixtures::pdfDocument(pages));
    const BrowseImageMetadata second = BrowseEngine::readMetadata(scanned(pdf), 2);
    EXPECT_EQ(QSize(second.pixelWidth, second.pixelHeight), QSize(300, 50));
    EXPECT_EQ(second.frameCount, 1);
    EXPECT_EQ(second.formatName, "PDF");
    // Page 4 of 3 gives an empty size; it does not fall back to the first or last page.
    const BrowseImageMetadata beyond = BrowseEngine::readMetadata(scanned(pdf), 4);
    EXPECT_EQ(QSize(beyond.pixelWidth, beyond.pixelHeight), QSize(0, 0));
}

TEST(BrowseEngineTest, CachesAreBoundedByCountAndCost) {
    BoundedImageCache cache(3, 1000);
    const QImage tile(10, 10, QImage::Format_RGBA8888);  // 400 bytes
    cache.insert("a", tile);
    cache.insert("b", tile);
    EXPECT_EQ(cache.totalCost(), 800);
    // Reading an entry also refreshes its age. Without this lookup a would be the oldest and would
    // be evicted in place of b.
    ASSERT_TRUE(cache.value("a"));  // a is now the most recent
    cache.insert("c", tile);        // 1200 > 1000: the least recent (b) goes
    EXPECT_FALSE(cache.value("b"));
    EXPECT_TRUE(cache.value("a"));
    EXPECT_TRUE(cache.value("c"));
    cache.insert("a", QImage(1, 1, QImage::Format_RGBA8888));  // replaced, not added
    EXPECT_EQ(cache.count(), 2);
    // The new one-pixel image costs 4 bytes and c costs 400; the old 400 bytes of a must have been
    // subtracted.
    EXPECT_EQ(cache.totalCost(), 404);
    // It costs 40000 bytes against a limit of 1000, so no eviction could make room and it is not
    // kept.
    cache.insert("huge", QImage(100, 100, QImage::Format_RGBA8888));  // past the whole budget
    EXPECT_FALSE(cache.value("huge"));
    EXPECT_EQ(BoundedImageCache::costOf(QImage(4000, 3000, QImage::Format_RGBA8888)), 48000000);
    EXPECT_EQ(BrowseImageCache::shared().viewerCache().costLimit(), 335544320);
    EXPECT_EQ(BrowseImageCache::shared().thumbnailCache().countLimit(), 600);
}

TEST(BrowseEngineTest, TrashMovesExistingFilesAndSkipsVanishedOnes) {
    QTemporaryDir home;
    // Both variables belong to the whole process, so their old values are saved here and restored
    // at the end for the tests that follow.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    // A private home on the pictures' file system, so the home Trash is the one used.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    QDir().mkpath(home.filePath("data"));
    const QString a = writeImage(home.filePath("pics/a.png"), 2, 2);
    const QString c = writeImage(home.filePath("pics/c.png"), 2, 2);
    // b.png is never created. It must be passed over without an error, and the result lists only
    // the files actually moved, in the order given.
    const QList<QUrl> urls{QUrl::fromLocalFile(a), QUrl::fromLocalFile(home.filePath("pics/b.png")),
                           QUrl::fromLocalFile(c)};
    const auto moved = BrowseEngine::recycleToTrash(urls);
    ASSERT_TRUE(moved) << moved.error().message.toStdString();
    EXPECT_EQ(*moved, (std::vector<QUrl>{urls[0], urls[2]}));
    EXPECT_FALSE(QFile::exists(a));
    // A trashed file has two parts: the file itself, and an info record under the same name that
    // holds what is needed to restore it.
    EXPECT_TRUE(QFile::exists(home.filePath("data/Trash/files/a.png")));
    EXPECT_TRUE(QFile::exists(home.filePath("data/Trash/info/a.png.trashinfo")));
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("HOME", oldHome);
}

TEST(BrowseEngineTest, FavouritePlacesExistAndAreListedOnce) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    QDir(home.path()).mkpath("Desktop");
    QDir(home.path()).mkpath("Pictures/Shots");
    const auto withShots = BrowseEngine::defaultFavoriteFolders(home.filePath("Pictures/Shots"));
    QStringList ids;
    for (const auto& place : withShots) ids << place.id;
    // No Downloads folder; the screenshot folder is listed once, under the earlier Desktop entry.
    EXPECT_TRUE(ids.contains("desktop"));
    EXPECT_FALSE(ids.contains("downloads"));
    EXPECT_TRUE(ids.contains("screenshots"));
    EXPECT_EQ(ids.last(), "home");
    // The trailing slash must not hide that this is the Desktop folder already listed, so no
    // separate screenshots entry appears.
    const auto desktopShots = BrowseEngine::defaultFavoriteFolders(home.filePath("Desktop/"));
    ids.clear();
    for (const auto& place : desktopShots) ids << place.id;
    EXPECT_FALSE(ids.contains("screenshots"));
    // A screenshot folder that does not exist must not empty the list; the other places remain.
    EXPECT_FALSE(BrowseEngine::defaultFavoriteFolders(home.filePath("gone")).empty());
    qputenv("HOME", oldHome);
}

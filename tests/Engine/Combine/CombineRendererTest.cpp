/*
 * Checks the drawing of combined pictures in two ways: by probing single pixels at worked-out
 * positions, and by comparing output made in bands with the same output rendered in one go. Small
 * helpers build plain or patterned pictures, wrap them as items and render them, and the probes
 * allow a small colour tolerance. The band tests are stricter: stackedBands copies the bands into
 * one image and firstDifferentRow compares bytes, so a seam or a shifted sample shows. The last
 * test leaves pixels aside and counts how many source pictures are alive at once.
 */
#include "Engine/Combine/CombineItems.h"
#include "Engine/Combine/CombineRenderer.h"
#include "Engine/ImageIOHelper.h"
#include "support/BrowseFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace {

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

// Left half one colour, right half another.
QImage halves(int w, int h, QColor left, QColor right) {
    // Starts as all left and repaints from column w / 2, so an odd width gives the extra column to
    // the right; a width of 40 changes colour between columns 19 and 20.
    QImage image = solid(w, h, left);
    for (int y = 0; y < h; ++y) {
        for (int x = w / 2; x < w; ++x) image.setPixelColor(x, y, right);
    }
    return image;
}

// The item holds its pixels in memory with no file behind it. One turn is a quarter clockwise, so
// with turns = 1 a 20 × 10 picture lays out as 10 × 20 and its left end comes to the top.
CombineItem item(const QImage& image, int turns = 0) {
    CombineItem made = CombineItems::make(QUuid::createUuid(), std::nullopt, QStringLiteral("x"), image);
    made.quarterTurns = turns;
    return made;
}

QImage render(const std::vector<CombineItem>& items, const CombineSettings& settings,
              std::optional<double> edge = std::nullopt) {
    const std::optional<QImage> image = CombineRenderer::render(items, settings, edge);
    // A failed render is recorded here without ending the test, and the caller gets a null image
    // of size 0 × 0. Callers should therefore check the size before they rely on pixels.
    EXPECT_TRUE(image.has_value());
    return image.value_or(QImage());
}

// Within 2 of each channel.
::testing::AssertionResult near(QColor actual, QColor expected) {
    // The largest channel difference decides, so one channel off by 3 fails however close the
    // others are. Alpha counts too, which lets a probe tell half-transparent white from opaque
    // white.
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())});
    if (d <= 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor white(255, 255, 255);
// Black rather than white at alpha 0: a premultiplied pixel with no alpha has no colour left and
// reads back with zero channels, which near() compares as well.
const QColor clear(0, 0, 0, 0);

// The default settings stack pictures downwards with a gap of 12, so two 10 × 10 pictures fill
// rows 0–9 and 22–31 of a canvas 32 high, and row 15 lies in the gap.
TEST(CombineRendererTest, PixelProbes) {
    struct Probe {
        QPoint at;
        QColor color;
    };
    struct Case {
        const char* name;
        std::vector<CombineItem> items;
        CombineSettings settings;
        QSize size;
        std::vector<Probe> probes;
    };
    CombineSettings transparent;
    transparent.background = RGBAColor::transparent();
    CombineSettings translucent;
    // Half of 255 is 127.5, hence the alpha of about 128 expected in the gap.
    translucent.background = {1, 1, 1, 0.5};
    CombineSettings grid;
    grid.direction = CombineDirection::tile;
    grid.sizeMode = CombineSizeMode::custom;
    grid.customPrimarySize = 20;
    grid.customTileHeight = 20;
    grid.columns = 1;
    CombineSettings original = grid;
    original.sizeMode = CombineSizeMode::original;
    CombineSettings rounded;
    // On a 100 × 100 picture, pixel (1, 1) is about 40 from the corner circle's centre at (30, 30)
    // and so outside the radius, while the middles of the sides lie on the straight part and stay
    // red.
    rounded.cornerRadius = 30;
    const Case cases[] = {
        {"the gap shows the background",
         {item(solid(10, 10, red)), item(solid(10, 10, blue))},
         CombineSettings{},
         {10, 32},
         {{{5, 5}, red}, {{5, 15}, white}, {{5, 25}, blue}}},
        {"alpha 0 leaves the canvas transparent",
         {item(solid(10, 10, red)), item(solid(10, 10, red))},
         transparent,
         {10, 32},
         {{{5, 15}, clear}, {{5, 5}, red}}},
        {"a translucent background stays translucent",
         {item(solid(10, 10, red)), item(solid(10, 10, red))},
         translucent,
         {10, 32},
         {{{5, 15}, QColor(255, 255, 255, 128)}}},
        // 40 × 20 into a 20 × 20 cell: covered and cut equally on both sides, 10 of each half showing.
        {"aspect fill crops the overflow equally",
         {item(halves(40, 20, red, blue))},
         grid,
         {20, 20},
         {{{2, 10}, red}, {{9, 10}, red}, {{10, 10}, blue}, {{17, 10}, blue}}},
        {"a turned picture is drawn turned",
         {item(halves(20, 10, red, blue), 1)},
         CombineSettings{},
         {10, 20},
         {{{5, 2}, red}, {{5, 17}, blue}}},
        {"rounded corners show the background",
         {item(solid(100, 100, red))},
         rounded,
         {100, 100},
         {{{1, 1}, white}, {{98, 98}, white}, {{50, 50}, red}, {{0, 50}, red}, {{50, 99}, red}}},
    };
    for (const Case& c : cases) {
        const QImage image = render(c.items, c.settings);
        // Asserted because the probes are placed for exactly this canvas and could fall outside a
        // smaller one. The first wrong size ends the whole test, later cases included.
        ASSERT_EQ(image.size(), c.size) << c.name;
        for (const Probe& p : c.probes) EXPECT_TRUE(near(image.pixelColor(p.at), p.color)) << c.name;
    }
}

TEST(CombineRendererTest, OriginalSizeSitsCentredInItsGridCell) {
    CombineSettings settings;
    settings.direction = CombineDirection::tile;
    settings.sizeMode = CombineSizeMode::original;
    settings.columns = 1;
    const QImage image = render({item(solid(400, 300, red)), item(solid(1000, 1000, blue))}, settings);
    // Both cells are 1000 × 1000, the size of the larger picture, so the height is 1000 + 12 +
    // 1000 although the first picture has only 300 rows.
    ASSERT_EQ(image.size(), QSize(1000, 2012));
    // 300 on the sides, 350 above and below.
    for (const auto& [at, color] : {std::pair{QPoint(299, 500), white},
                                    {QPoint(300, 500), red},
                                    {QPoint(699, 500), red},
                                    {QPoint(700, 500), white},
                                    {QPoint(500, 349), white},
                                    {QPoint(500, 350), red},
                                    {QPoint(500, 650), white},
                                    {QPoint(500, 1500), blue}}) {
        // The probes sit on either side of an edge, such as 299 and 300 on the left or 699 and 700
        // on the right, so a shift of a single pixel fails. Row 650 is 350 + 300, the first below
        // the picture.
        EXPECT_TRUE(near(image.pixelColor(at), color)) << at.x() << "," << at.y();
    }
}

TEST(CombineRendererTest, DrawsCorrectlyFarDownATallCanvas) {
    // 70 pictures of 1000 rows, and one of 2000 rows scaled from 1000: past 32,767 and 65,535.
    std::vector<CombineItem> items;
    for (int i = 0; i < 70; ++i) items.push_back(item(solid(10, 1000, i % 2 ? blue : red)));
    // Half as wide as the others, so it is doubled to the common width, which puts a scaled
    // picture beyond row 65,535 as well.
    items.push_back(item(solid(5, 1000, red)));  // scaled to 10 × 2000
    CombineSettings settings;
    settings.spacing = 0;
    settings.cornerRadius = 4;
    const QImage image = render(items, settings);
    ASSERT_EQ(image.size(), QSize(10, 72000));
    // With no gaps, a row above 70,000 belongs to picture row / 1000, red when that is even: 32767
    // falls in picture 32, red, and 65535 in picture 65, blue. Rows from 70,000 on are the scaled
    // red one.
    for (const auto& [y, color] : {std::pair{32767, red},
                                   {32768, red},
                                   {33500, blue},
                                   {65535, blue},
                                   {65536, blue},
                                   {69500, blue},
                                   {71000, red},
                                   {71990, red}}) {
        EXPECT_TRUE(near(image.pixelColor(5, y), color)) << y;
    }
    EXPECT_TRUE(near(image.pixelColor(0, 71999), white));  // the last corner is rounded off
}

TEST(CombineRendererTest, PreviewIsScaledAndTheTitleSitsInItsBand) {
    CombineSettings settings;
    settings.titleTextEnabled = true;
    settings.titleText = QStringLiteral("标题 Title");
    settings.titleTextSize = 36;
    // Blue ink on white above a red picture: the test for blue over 200 with red under 100 then
    // matches neither the background nor the picture.
    settings.titleTextColor = {0, 0, 1, 1};
    const std::vector<CombineItem> items{item(solid(600, 300, red))};
    const QImage full = render(items, settings);
    ASSERT_EQ(full.size(), QSize(600, 384));
    int inked = 0;
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 600; ++x) {
            if (full.pixelColor(x, y).blue() > 200 && full.pixelColor(x, y).red() < 100) {
                ++inked;
                EXPECT_LT(y, 84);  // title ink only inside the band
            }
        }
    }
    // Glyph shapes depend on the fonts installed, so some amount of ink is asked for and not
    // particular pixels.
    EXPECT_GT(inked, 50);
    const QImage preview = render(items, settings, 300);
    // The edge limit of 300 halves 600 × 384, title band included. Pixel (150, 150) then stands
    // for (300, 300) at full size, well below the band's 84 rows.
    EXPECT_EQ(preview.size(), QSize(300, 192));
    EXPECT_TRUE(near(preview.pixelColor(150, 150), red));
    // An empty list gives no image, even with a title to draw.
    EXPECT_FALSE(CombineRenderer::render({}, settings, 300));
}

}  // namespace

namespace {

// Gradients with noise, so a sample taken one step off shows.
QImage noisy(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    // Unsigned arithmetic wraps by definition, so a seed gives the same picture on each run.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top four bits of the state add 0 to 15 to red, which makes neighbours differ
            // irregularly, while the seed shifts green by 40 to tell the pictures apart.
            image.setPixel(x, y, qRgb((x * 3 + int(state >> 28)) % 256, (y * 5 + seed * 40) % 256, (x ^ y) % 256));
        }
    }
    return image;
}

// The whole output put together from renderBands' bands; a null image when it failed.
QImage stackedBands(const std::vector<QSizeF>& sizes, const CombineSettings& settings,
                    const CombineRenderer::PictureSource& source, const CombineRenderer::RowSource& rows = {}) {
    QImage whole;
    int next = 0;
    const bool made = CombineRenderer::renderBands(
        sizes, settings, source,
        [&](QImage& band, int top) {
        // In order, one at a time, though on other threads.
        EXPECT_EQ(top, next);
        // next and whole are used without a lock, which holds only as long as the bands arrive one
        // after another.
        next = top + band.height();
        // Allocated at the first band, when the pixel format is known; using the same format lets
        // rows be copied as bytes without conversion.
        if (whole.isNull()) {
            const CombineLayoutResult layout = CombineRenderer::computeLayout(sizes, settings);
            whole = QImage(layout.canvasWidth, layout.canvasHeight, band.format());
        }
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(whole.scanLine(top + y), band.constScanLine(y), std::size_t(band.bytesPerLine()));
        return true;
        },
        rows);
    return made ? whole : QImage();
}

// The layout works from sizes as shown, after turning. Pictures are then asked for by index, so
// sizes and items must keep the same order.
QImage stackedBands(const std::vector<CombineItem>& items, const CombineSettings& settings) {
    std::vector<QSizeF> sizes;
    for (const CombineItem& item : items) sizes.push_back(item.orientedPixelSize());
    return stackedBands(sizes, settings, [&](int index, QSizeF drawn) {
        return CombineRenderer::orientedSource(items[std::size_t(index)], false, drawn);
    });
}

// The first row where two outputs of one size differ, or none.
std::optional<int> firstDifferentRow(const QImage& a, const QImage& b) {
    // Compares four bytes a pixel and leaves out any padding at the line ends. Lines of b are read
    // by a's dimensions, so both images need the same size and a four-byte format.
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0) return y;
    }
    return std::nullopt;
}

}  // namespace

TEST(CombineRendererTest, BandsStackedAreTheWholeRender) {
    CombineSettings downwards;  // widths scaled up and down, gaps, rounded corners, a title
    downwards.spacing = 12;
    downwards.cornerRadius = 25;
    downwards.titleTextEnabled = true;
    downwards.titleText = QStringLiteral("标题 Title");
    CombineSettings rightwards;
    rightwards.direction = CombineDirection::horizontal;
    rightwards.spacing = 7;
    CombineSettings grid;  // covered cells, a margin, a translucent background
    grid.direction = CombineDirection::tile;
    grid.sizeMode = CombineSizeMode::fitLargest;
    grid.columns = 2;
    grid.margin = 10;
    grid.cornerRadius = 9;
    grid.background = {0.2, 0.4, 0.6, 0.5};
    // Copied from grid, so the two columns, the margin and the corner radius carry over.
    CombineSettings original = grid;  // natural sizes centred, a transparent background
    original.sizeMode = CombineSizeMode::original;
    original.background = RGBAColor::transparent();
    // The second picture is turned, so the widths shown are 300, 500, 640 and 211. As they all
    // differ, fitting them to one width has to scale at least three.
    const std::vector<CombineItem> items{item(noisy(300, 700, 1)), item(noisy(900, 500, 2), 1),
                                         item(noisy(640, 1300, 3)), item(noisy(211, 97, 4))};
    for (const auto& [name, settings] : {std::pair{"downwards", downwards},
                                         {"rightwards", rightwards},
                                         {"grid", grid},
                                         {"original sizes", original}}) {
        SCOPED_TRACE(name);
        const QImage whole = render(items, settings);
        ASSERT_FALSE(whole.isNull());
        const QImage stacked = stackedBands(items, settings);
        ASSERT_EQ(stacked.size(), whole.size());
        EXPECT_EQ(firstDifferentRow(stacked, whole), std::nullopt);
        // Bands that cut the drawing steps anywhere give the same rows too.
        for (int top = 0; top < whole.height(); top += 333) {
            // The last slice may ask for rows past the end, so the comparison goes by the height
            // of the band that comes back.
            const std::optional<QImage> band =
                CombineRenderer::renderRows(items, settings, std::nullopt, top, top + 333);
            ASSERT_TRUE(band.has_value());
            EXPECT_TRUE(*band == whole.copy(0, top, whole.width(), band->height())) << "rows from " << top;
        }
    }
}

// JPEG is lossy, so the reference is rendered from the pictures as loaded back and not from the
// generated ones. The list then goes through renderBands twice per size mode: with whole pictures
// decoded on demand, and with rows offered from the files.
TEST(CombineRendererTest, BandsFromJpegFilesAreTheWholeRenderOfTheLoadedPictures) {
    // Has to outlive the renders: the files are opened again while bands are drawn, and the
    // directory is removed with this object.
    QTemporaryDir dir;
    const auto jpegFile = [&](const QString& name, const QImage& image, int orientation) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 90));
        BrowseFixtures::writeExif(path, {}, {}, {{"Exif.Image.Orientation", {uint16_t(orientation)}}});
        return path;
    };
    // Upright 700×500, 500×900 (stored turned), 400×300 (stored upside down), upright 333×250 and
    // 700×1300 (over two bands), over several bands.
    const QStringList paths{jpegFile(QStringLiteral("a.jpg"), noisy(700, 500, 1), 1),
                            jpegFile(QStringLiteral("b.jpg"), noisy(900, 500, 2), 6),
                            jpegFile(QStringLiteral("c.jpg"), noisy(400, 300, 3), 3),
                            jpegFile(QStringLiteral("d.jpg"), noisy(333, 250, 4), 1),
                            jpegFile(QStringLiteral("e.jpg"), noisy(700, 1300, 5), 1)};
    std::vector<CombineItem> items;
    for (const QString& path : paths) items.push_back(item(*ImageIOHelper::loadImage(path)));
    // Shows that loading applies the orientation, as this file stores 900 × 500 with orientation
    // 6.
    ASSERT_EQ(items[1].image.size(), QSize(500, 900));
    // The same list with the pixels left in the files, a mirrored copy of the first at the end.
    std::vector<CombineItem> inFiles;
    for (int i = 0; i < paths.size(); ++i) {
        CombineItem file = CombineItems::make(QUuid::createUuid(), QUrl::fromLocalFile(paths[i]), std::nullopt,
                                              QImage(), items[std::size_t(i)].thumbnail);
        // The item has no image to measure, so its size is set by hand from the loaded picture,
        // which is already upright.
        file.pixelSize = items[std::size_t(i)].image.size();
        inFiles.push_back(file);
    }
    items.push_back(items[0]);
    items.back().flipHorizontal = true;
    inFiles.push_back(inFiles[0]);
    inFiles.back().flipHorizontal = true;
    CombineSettings settings;
    settings.spacing = 12;
    settings.cornerRadius = 20;
    for (const CombineSizeMode mode : {CombineSizeMode::original, CombineSizeMode::fitSmallest}) {
        settings.sizeMode = mode;
        const QImage whole = render(items, settings);
        std::vector<QSizeF> sizes;
        for (const CombineItem& loaded : items) sizes.push_back(loaded.orientedPixelSize());
        // Each file decoded again when the bands ask for it, some on other threads.
        const auto source = [&](int index, QSizeF) {
            // Index 5 wraps round to file 0 and is the mirrored entry. The picture is returned
            // upright and at full size, whatever size it will be drawn at.
            QImage loaded = ImageIOHelper::loadImage(paths[index % paths.size()]).value_or(QImage());
            return index == paths.size() ? loaded.mirrored(true, false) : loaded;
        };
        const QImage stacked = stackedBands(sizes, settings, source);
        ASSERT_EQ(stacked.size(), whole.size());
        // Guards the test itself: a canvas that fitted into one band would have no joins to
        // compare.
        EXPECT_GT(whole.height(), CombineRenderer::bandRows);
        EXPECT_EQ(firstDifferentRow(stacked, whole), std::nullopt);
        // The upright ones drawn at their own size at whole pixels decoded straight into the bands.
        std::set<int> readAsRows;
        const QImage fromRows = stackedBands(sizes, settings, source, [&](int index) {
            std::optional<CombineRenderer::PictureRows> rows =
                CombineRenderer::orientedRows(inFiles[std::size_t(index)]);
            if (rows) {
                // The capture copies the reader before the assignment replaces it, so the wrapper
                // calls the earlier reader and not itself.
                rows->read = [&readAsRows, index, read = rows->read](uchar* first, qsizetype stride, int count) {
                    readAsRows.insert(index);
                    return read(first, stride, count);
                };
            }
            return rows;
        });
        EXPECT_EQ(firstDifferentRow(fromRows, whole), std::nullopt);
        // At original sizes 0, 3 and 4 qualify, since 1 and 2 are stored turned and 5 is mirrored.
        // Fitted to the smallest width, 333, only picture 3 keeps its own size.
        EXPECT_EQ(readAsRows, (mode == CombineSizeMode::original ? std::set<int>{0, 3, 4} : std::set<int>{3}));
    }
}

TEST(CombineRendererTest, BandsHoldEachPictureOnlyWhileTheyShowIt) {
    std::vector<QSizeF> sizes(8, QSizeF(200, 1500));
    // Pictures are made on other threads too.
    std::mutex mutex;
    int alive = 0;
    int mostAlive = 0;
    std::vector<int> asked(sizes.size(), 0);
    struct Tracked {
        std::vector<uchar> pixels;
        std::mutex* mutex;
        int* alive;
    };
    int bands = 0;
    const bool made = CombineRenderer::renderBands(
        sizes, CombineSettings{},
        [&](int index, QSizeF) {
        {
            // The picture is counted before its buffer is allocated, and the lock ends with this
            // block, so it is not held during the allocation.
            const std::lock_guard lock(mutex);
            ++asked[std::size_t(index)];
            mostAlive = std::max(mostAlive, ++alive);
        }
        // Counts itself out when its pixels go.
        auto owned = std::make_unique<Tracked>(Tracked{std::vector<uchar>(200 * 1500 * 4, 255), &mutex, &alive});
        // Fetched before the call below, because the order in which arguments are evaluated is not
        // fixed and release() might already have emptied owned.
        uchar* pixels = owned->pixels.data();
        return QImage(
            pixels, 200, 1500, 800, QImage::Format_RGBA8888_Premultiplied,
            [](void* info) {
            // Runs when the last QImage sharing the buffer goes, and takes back the ownership
            // given up by release(). Declared before the lock, it frees the pixels only after the
            // mutex is unlocked.
            const std::unique_ptr<Tracked> tracked(static_cast<Tracked*>(info));
            const std::lock_guard lock(*tracked->mutex);
            --*tracked->alive;
            },
            owned.release());
        },
        [&](QImage& band, int) {
        ++bands;
        EXPECT_LE(band.height(), CombineRenderer::bandRows);
        return true;
    });
    EXPECT_TRUE(made);
    // A division rounded up over 12,084 rows, so a partly filled last band counts too.
    EXPECT_EQ(bands, (8 * 1500 + 7 * 12 + CombineRenderer::bandRows - 1) / CombineRenderer::bandRows);
    // One request each means that a picture crossing a band edge is kept for the next band and not
    // made again.
    EXPECT_EQ(asked, std::vector<int>(sizes.size(), 1));
    // A band shows at most two of these pictures, and the next one is made ahead: never more.
    EXPECT_LE(mostAlive, 3);
    EXPECT_EQ(alive, 0);
}

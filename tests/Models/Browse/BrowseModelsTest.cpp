/*
 * Covers the small value types behind browsing: file items and their cache keys, animation timing,
 * enumerations read from text, and folder URLs in one comparable form. The tests are mostly tables
 * of input and expected result, and they share a fixed UTC reference date so that no result
 * depends on the machine's time zone.
 */
#include "Models/Browse/BrowseAnimatedImage.h"
#include "Models/Browse/BrowseFileItem.h"
#include "Models/Browse/BrowseFolderURL.h"
#include "Models/Browse/BrowseSortField.h"
#include "Models/Browse/BrowseSortOrder.h"
#include "Models/Browse/BrowseViewerInteractionMode.h"

#include <gtest/gtest.h>

namespace {

// Cache keys count from this instant, so a file modified exactly here has 0 as its time part.
const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// Timing depends only on the number of frames and their delays, so every frame can be the same 1 ×
// 1 image.
BrowseAnimatedImage animation(std::vector<double> durations, int frames) {
    return BrowseAnimatedImage(std::vector<QImage>(std::size_t(frames), QImage(1, 1, QImage::Format_RGBA8888)),
                               std::move(durations));
}

}  // namespace

TEST(BrowseModelsTest, FileItemDerivesNameAndLowerCaseExtension) {
    const auto gif =
        BrowseFileItem::make(QUrl::fromLocalFile("/a/Photo.GIF"), std::nullopt, std::nullopt, 1, reference, reference);
    EXPECT_EQ(gif.name, "Photo.GIF");
    EXPECT_EQ(gif.fileExtension, "gif");
    EXPECT_TRUE(gif.isAnimatedCandidate());
    const auto gifv =
        BrowseFileItem::make(QUrl::fromLocalFile("/a/photo.gifv"), std::nullopt, std::nullopt, 1, reference, reference);
    EXPECT_FALSE(gifv.isAnimatedCandidate());
    // A name and extension passed in win over those in the URL, yet the extension is still
    // lower-cased: PNG becomes png.
    const auto given = BrowseFileItem::make(QUrl::fromLocalFile("/a/x"), QStringLiteral("Shown"), QStringLiteral("PNG"),
                                            1, reference, reference);
    EXPECT_EQ(given.name, "Shown");
    EXPECT_EQ(given.fileExtension, "png");
}

TEST(BrowseModelsTest, CacheKeyCountsMillisecondsSince2001) {
    // Times before 2001 give negative counts. The Unix epoch lies 978307200 seconds earlier, hence
    // -978307200000 in the last row.
    const struct {
        QDateTime modified;
        qint64 size;
        const char* key;
    } cases[] = {
        {reference.addMSecs(250), 12, "/a/b.png#250#12"},
        {reference.addMSecs(-1500), 0, "/a/b.png#-1500#0"},
        {QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), 7, "/a/b.png#-978307200000#7"},
    };
    for (const auto& c : cases) {
        const auto item = BrowseFileItem::make(QUrl::fromLocalFile("/a/b.png"), std::nullopt, std::nullopt, c.size,
                                               c.modified, c.modified);
        EXPECT_EQ(item.cacheKey(), QString::fromLatin1(c.key));
    }
}

TEST(BrowseModelsTest, RewrittenFileKeepsIdentityButDiffers) {
    const QUrl url = QUrl::fromLocalFile("/a/b.png");
    const auto before = BrowseFileItem::make(url, std::nullopt, std::nullopt, 10, reference, reference);
    // Only the modification time moves. The key goes from /a/b.png#0#10 to /a/b.png#5000#10, so
    // anything stored under the old key is not found for the rewritten file, while the URL still
    // identifies it.
    const auto after = BrowseFileItem::make(url, std::nullopt, std::nullopt, 10, reference.addSecs(5), reference);
    EXPECT_EQ(before.url, after.url);
    EXPECT_NE(before, after);
    EXPECT_NE(before.cacheKey(), after.cacheKey());
}

TEST(BrowseModelsTest, AnimatedFrameIndex) {
    EXPECT_DOUBLE_EQ(animation({}, 2).totalDuration, 0.2);  // frames without a listed delay show 0.1 s
    const BrowseAnimatedImage two = animation({0.1, 0.2}, 2);
    EXPECT_DOUBLE_EQ(two.totalDuration, 0.3);
    // The delays add up to 0.02 s, but the total is raised to 0.05 s. That leaves a stretch after
    // the last frame's end, which the 0.03 case below probes: no running sum exceeds it, so the
    // last frame stays.
    const BrowseAnimatedImage tiny = animation({0.01, 0.01}, 2);
    EXPECT_DOUBLE_EQ(tiny.totalDuration, 0.05);
    const struct {
        const BrowseAnimatedImage* image;
        double elapsed;
        int frame;
    } cases[] = {
        {&two, 0.35, 0},                                     // 0.35 mod 0.3
        {&two, 0.1, 1},                                      // the sum must exceed t
        {&two, 0.05, 0}, {&two, -0.1, 0}, {&tiny, 0.03, 1},  // past every frame: the last
    };
    // The elapsed time wraps at the total, then the first frame whose running sum exceeds it is
    // chosen. For 0.35 the rest is 0.05, below 0.1, so frame 0; for exactly 0.1 the first sum is
    // not greater, so frame 1.
    for (const auto& c : cases) EXPECT_EQ(c.image->frameIndex(c.elapsed), c.frame) << c.elapsed;
    // An image without frames must still answer 0 and not divide by its length or index into
    // nothing.
    EXPECT_EQ(BrowseAnimatedImage({}, {}).frameIndex(1), 0);
}

TEST(BrowseModelsTest, EnumerationsReadOnlyTheirRawValues) {
    EXPECT_EQ(fromRaw<BrowseSortField>(u"文件大小"), BrowseSortField::fileSize);
    // The enumerator's own spelling is not a raw value, so it yields nothing.
    EXPECT_EQ(fromRaw<BrowseSortField>(u"fileSize"), std::nullopt);
    EXPECT_EQ(fromRaw<BrowseSortOrder>(u"降序"), BrowseSortOrder::descending);
    EXPECT_EQ(rawValue(BrowseViewerInteractionMode::panDrag), "拖拽浏览模式");
    EXPECT_EQ(allCases<BrowseSortField>().size(), 4u);
}

TEST(BrowseModelsTest, FolderURLsCompareInOneForm) {
    const struct {
        const char* path;
        const char* standard;
        const char* parent;
        const char* last;
    } cases[] = {
        {"/", "/", "/", "/"},          {"/..", "/", "/", "/"},
        {"/a/b/", "/a/b", "/a", "b"},  {"/a/./c/../b", "/a/b", "/a", "b"},
        {"//a//b", "/a/b", "/a", "b"}, {"/a", "/a", "/", "a"},
    };
    // Root is its own parent and its own last component, and .. cannot climb above it. In
    // /a/./c/../b the dot vanishes and c cancels with .., leaving /a/b.
    for (const auto& c : cases) {
        const QUrl url = QUrl::fromLocalFile(QString::fromLatin1(c.path));
        EXPECT_EQ(BrowseFolderURL::standardized(url).toLocalFile(), c.standard) << c.path;
        EXPECT_EQ(BrowseFolderURL::parent(url).toLocalFile(), c.parent) << c.path;
        EXPECT_EQ(BrowseFolderURL::lastComponent(url), c.last) << c.path;
    }
    // QUrl treats a trailing slash as a difference, so folder URLs have to be standardized before
    // they are compared.
    EXPECT_EQ(BrowseFolderURL::standardized(QUrl::fromLocalFile("/a/b/")), QUrl::fromLocalFile("/a/b"));
}

#include "State/ThumbnailLoader.h"

#include "Engine/Browse/BrowseImageCache.h"
#include "support/HangFence.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <vector>

namespace {

QUrl urlOf(const QString& key) {
    return QUrl::fromLocalFile(QStringLiteral("/pictures/") + key + QStringLiteral(".png"));
}

QImage blueBitmap(QSize size) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::blue);
    return image;
}

// A loader of one thread whose decodes wait for a gate and are recorded in the order they start.
struct GatedLoader {
    ThumbnailLoader loader{440, 1};
    std::counting_semaphore<1 << 20> gate{0};
    std::mutex mutex;
    std::vector<QString> started;

    GatedLoader() {
        BrowseImageCache::shared().removeAll();
        loader.decode = [this](const QUrl& url, int) -> std::optional<QImage> {
            {
                const std::lock_guard lock(mutex);
                started.push_back(url.fileName().chopped(4));
            }
            gate.acquire();
            return blueBitmap(QSize(40, 30));
        };
    }
    ~GatedLoader() {
        gate.release(1 << 18);
        loader.waitForDone();
        BrowseImageCache::shared().removeAll();
    }
    std::vector<QString> startedSoFar() {
        const std::lock_guard lock(mutex);
        return started;
    }
    // Lets every decode through and waits until `count` have started and all have ended.
    std::vector<QString> drain(std::size_t count) {
        gate.release(1 << 18);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
            QCoreApplication::sendPostedEvents();
            return startedSoFar().size() >= count && loader.pendingCount() == 0;
            },
            hangFence(5000)));
        loader.waitForDone();
        return startedSoFar();
    }
};

}  // namespace

// What is on screen goes before what is asked ahead, the newest first in each; a neighbour asked
// again on screen is raised; neighbours no view wants any longer are dropped before they start.
TEST(ThumbnailLoaderTest, OnScreenFirstThenNeighboursNewestFirst) {
    GatedLoader f;
    using Asker = ThumbnailLoader::Asker;
    // Takes the only thread: everything after waits in the queue.
    EXPECT_FALSE(f.loader.thumbnail(QStringLiteral("running"), urlOf(QStringLiteral("running")), Asker::grid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.startedSoFar().size() == 1; }, hangFence(5000)));
    for (const char* key : {"n1", "n2", "n3", "gone"}) f.loader.prefetch(key, urlOf(key), Asker::grid);
    for (const char* key : {"v1", "v2"}) f.loader.displayImage(key, urlOf(key), Asker::grid);
    f.loader.thumbnail(QStringLiteral("n1"), urlOf(QStringLiteral("n1")), Asker::filmstrip);
    f.loader.keepOnly({"running", "n1", "n2", "n3", "v1", "v2"}, Asker::grid);
    EXPECT_EQ(f.drain(6), (std::vector<QString>{"running", "n1", "v2", "v1", "n3", "n2"}));
}

// Each view's wanted keys are its own: the filmstrip letting go of its thumbnails drops none of the
// grid's, and a thumbnail both show is decoded once, at the one size, for both.
TEST(ThumbnailLoaderTest, AskersKeepTheirOwnKeysAndShareOneDecode) {
    GatedLoader f;
    using Asker = ThumbnailLoader::Asker;
    std::vector<int> sizes;
    f.loader.decode = [&](const QUrl& url, int size) -> std::optional<QImage> {
        {
            const std::lock_guard lock(f.mutex);
            f.started.push_back(url.fileName().chopped(4));
            sizes.push_back(size);
        }
        f.gate.acquire();
        return blueBitmap(QSize(40, 30));
    };
    const QString both = QStringLiteral("both"), grid = QStringLiteral("grid");
    f.loader.thumbnail(QStringLiteral("first"), urlOf(QStringLiteral("first")), Asker::grid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.startedSoFar().size() == 1; }, hangFence(5000)));
    f.loader.displayImage(both, urlOf(both), Asker::grid);
    f.loader.displayImage(grid, urlOf(grid), Asker::grid);
    f.loader.thumbnail(both, urlOf(both), Asker::filmstrip);
    f.loader.keepOnly({}, Asker::filmstrip);
    const std::vector<QString> order = f.drain(3);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(std::count(order.begin(), order.end(), both), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), grid), 1);
    EXPECT_EQ(sizes, (std::vector<int>{440, 440, 440}));
    EXPECT_TRUE(BrowseImageCache::shared().thumbnail(both).has_value());
}

// Thumbnails come fitted to the tiles' box, made off the interface thread; a new box (a zoom) fits the
// bitmap already decoded again without decoding the file again, and shows that bitmap meanwhile.
TEST(ThumbnailLoaderTest, ThumbnailsComeFittedToTheBoxAndAreFittedAgainWithoutADecode) {
    BrowseImageCache::shared().removeAll();
    ThumbnailLoader loader(440, 2);
    std::atomic<int> decodes = 0;
    loader.decode = [&](const QUrl&, int) -> std::optional<QImage> {
        ++decodes;
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    };
    const QString key = QStringLiteral("wide");
    const QUrl url = urlOf(key);
    const auto shownAfterLoads = [&] {
        loader.waitForDone();
        return loader.displayImage(key, url);
    };
    loader.setDisplayBox(QSize(100, 100));
    EXPECT_FALSE(loader.displayImage(key, url).image);
    ThumbnailLoader::Shown shown = shownAfterLoads();
    ASSERT_TRUE(shown.image);
    EXPECT_TRUE(shown.fitted);
    EXPECT_EQ(shown.image->size(), QSize(100, 50));
    EXPECT_EQ(BrowseImageCache::shared().thumbnail(key)->size(), QSize(400, 200));

    loader.setDisplayBox(QSize(60, 60));
    shown = loader.displayImage(key, url);
    ASSERT_TRUE(shown.image);
    EXPECT_FALSE(shown.fitted);  // the decoded bitmap stands in, scaled by the caller
    shown = shownAfterLoads();
    EXPECT_TRUE(shown.fitted);
    EXPECT_EQ(shown.image->size(), QSize(60, 30));
    EXPECT_EQ(decodes.load(), 1);
    BrowseImageCache::shared().removeAll();
}

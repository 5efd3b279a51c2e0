/*
 * Checks a queued picture loader against files written to a temporary folder, then the one-line
 * message that sums up a load. Once a load is asked for, its pictures arrive as signals while the
 * test waits, and a finished signal closes it with the load's number and whether it was cancelled.
 * Receivers note arrivals in local variables, which are compared after the wait. Cancelling is
 * tried on running and waiting loads, from outside and from inside a receiver.
 */
#include "State/ImageLoader.h"
#include "State/ImageLoadReport.h"

#include "support/BackgroundWorkDone.h"
#include "support/ImageLoads.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Pictures of very different sizes, so they finish decoding out of order.
QList<QUrl> files(const TempHome& home, const QList<int>& edges) {
    QList<QUrl> urls;
    for (qsizetype i = 0; i < edges.size(); ++i) {
        QImage image(edges[i], edges[i], QImage::Format_RGB32);
        // Hues step by 40 degrees and wrap at the tenth picture: i = 9 gives 360 % 360 = 0, which
        // stays in the range QColor accepts.
        image.fill(QColor::fromHsv(int(i * 40) % 360, 200, 200));
        const QString path = home.file(QStringLiteral("p%1.png").arg(i));
        image.save(path);
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

QUrl brokenFile(const TempHome& home) {
    QFile file(home.file(QStringLiteral("broken.jpg")));
    file.open(QIODevice::WriteOnly);
    // The suffix promises a JPEG but the bytes hold none. QFile's destructor closes the file, so
    // the text is written out by the time the function returns.
    file.write("no picture");
    return QUrl::fromLocalFile(file.fileName());
}

}  // namespace

TEST(ImageLoaderTest, HandsOutEveryFileInTheOrderGiven) {
    TempHome home;
    QList<QUrl> urls = files(home, {2400, 16, 1800, 16, 16, 1200, 16});
    urls.insert(3, brokenFile(home));
    // Index 5 counts the broken file already put in at 3. The list becomes p0, p1, p2, broken, p3,
    // the web address, p4, p5, p6: nine entries, unreadable at 3 and 5.
    urls.insert(5, QUrl(QStringLiteral("https://example.com/a.png")));
    ImageLoader loader;
    QList<int> order;
    QList<bool> readable;
    QObject::connect(&loader, &ImageLoader::arrived, [&](const ImageLoadResult& result) {
        order << result.index;
        // An unreadable entry still arrives in its place, with an empty picture, and counts
        // towards completed().
        readable << result.picture.has_value();
        EXPECT_EQ(result.url, urls[result.index]);
    });
    QSignalSpy finished(&loader, &ImageLoader::finished);
    loader.load(urls, 64);
    // Never inside the call.
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(loader.isLoading());  // waiting for its turn
    ASSERT_TRUE(waitForImages(loader));
    QList<int> expected;
    for (int i = 0; i < urls.size(); ++i) expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(readable, (QList<bool>{true, true, true, false, true, false, true, true, true}));
    EXPECT_EQ(loader.unreadable(), (QList<QUrl>{urls[3], urls[5]}));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished[0][1].toBool());
    EXPECT_EQ(loader.completed(), urls.size());
}

TEST(ImageLoaderTest, LoadsAskedForWhileOneRunsFollowInTurn) {
    TempHome home;
    const QList<QUrl> urls = files(home, {1200, 16, 800});
    ImageLoader loader;
    QList<std::pair<int, int>> arrivals;
    QObject::connect(&loader, &ImageLoader::arrived, [&](const ImageLoadResult& result) {
        arrivals.append({result.load, result.index});
    });
    QList<int> started;
    QObject::connect(&loader, &ImageLoader::started, [&](int load, int) { started << load; });
    const int first = loader.load(urls, 64);
    // This load holds two files and its indexes start again at 0, so 3 + 2 = 5 arrivals are
    // awaited. Its small first picture must still come after the slow ones of the first load.
    const int second = loader.load(urls.mid(1), 64);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivals.size() == 5 && !loader.isLoading(); }, hangFence(60000)));
    EXPECT_EQ(started, (QList<int>{first, second}));
    EXPECT_EQ(arrivals, (QList<std::pair<int, int>>{{first, 0}, {first, 1}, {first, 2}, {second, 0}, {second, 1}}));
}

TEST(ImageLoaderTest, CancelEndsTheLoadAndDropsTheWaitingOnes) {
    TempHome home;
    const QList<QUrl> urls = files(home, {3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000});
    ImageLoader loader;
    int arrived = 0;
    QObject::connect(&loader, &ImageLoader::arrived, [&] { ++arrived; });
    QSignalSpy finished(&loader, &ImageLoader::finished);
    const int running = loader.load(urls, 64);
    const int waiting = loader.load(urls, 64);
    // The wait ends when the total is eight and nothing has been handed out yet, so the cancel
    // below comes before the first picture.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loader.completed() == 0 && loader.total() == urls.size(); }, hangFence(10000)));
    loader.cancel();
    // No event loop runs between these two lines, so both finished signals must be sent inside
    // cancel(). The waiting load reports too, after the running one.
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0][0].toInt(), running);
    EXPECT_EQ(finished[1][0].toInt(), waiting);
    EXPECT_TRUE(finished[0][1].toBool() && finished[1][1].toBool());
    EXPECT_FALSE(loader.isLoading());
    const int before = arrived;
    ASSERT_TRUE(waitForBackgroundWork(loader));  // the decodes under way have come back
    EXPECT_EQ(arrived, before);
    EXPECT_EQ(finished.size(), 2);

    // Cancelled by a receiver of the second picture: that picture is the last to arrive.
    arrived = 0;
    // Qt calls receivers in the order they were connected, so the counter connected earlier has
    // already gone up when this one reads it. On the second picture it sees 2 and cancels.
    QObject::connect(&loader, &ImageLoader::arrived, [&] {
        if (arrived == 2) loader.cancel();
    });
    loader.load(urls, 64);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, hangFence(60000)));
    ASSERT_TRUE(waitForBackgroundWork(loader));
    EXPECT_EQ(arrived, 2);
    EXPECT_TRUE(finished[2][1].toBool());
}

// A paste that has what it needs ends its own load; the loads asked for beside it go on.
TEST(ImageLoaderTest, CancellingOneLoadLeavesTheOthers) {
    TempHome home;
    const QList<QUrl> urls = files(home, {16, 1200, 1200, 16});
    ImageLoader loader;
    QList<std::pair<int, int>> arrivals;
    int pasted = 0;
    QObject::connect(&loader, &ImageLoader::arrived, [&](const ImageLoadResult& result) {
        arrivals.append({result.load, result.index});
        // Pictures don't arrive inside load(), so pasted already holds the load's number when this
        // comparison is made.
        if (result.load == pasted) loader.cancel(pasted);  // from inside a receiver
    });
    QSignalSpy finished(&loader, &ImageLoader::finished);
    pasted = loader.load(urls, 64);
    const int dropped = loader.load(urls, 64);
    const int added = loader.load(urls.mid(2), 64);
    loader.cancel(dropped);  // before its turn
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, hangFence(60000)));
    ASSERT_TRUE(waitForBackgroundWork(loader));
    // The dropped load finishes first, cancelled before the event loop runs. The pasted one ends
    // at its first picture, then the added one goes through both its files and finishes
    // uncancelled.
    EXPECT_EQ(arrivals, (QList<std::pair<int, int>>{{pasted, 0}, {added, 0}, {added, 1}}));
    EXPECT_EQ(finished[0], (QList<QVariant>{dropped, true}));
    EXPECT_EQ(finished[1], (QList<QVariant>{pasted, true}));
    EXPECT_EQ(finished[2], (QList<QVariant>{added, false}));
}

TEST(ImageLoaderTest, GoingAwayWhileLoadingIsSafe) {
    TempHome home;
    const QList<QUrl> urls = files(home, {3000, 3000, 3000, 3000});
    int arrived = 0;
    {
        ImageLoader loader;
        QObject::connect(&loader, &ImageLoader::arrived, [&] { ++arrived; });
        loader.load(urls, 64);
    }
    // Its going away waited for the decodes: what they posted is all there is to deliver.
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, 0);
}

TEST(ImageLoadReportTest, NamesWhatFailedAndWhatWasReadInPart) {
    const auto file = [](const char* name) { return QUrl::fromLocalFile(QStringLiteral("/tmp/") + name); };
    struct Case {
        qsizetype added;
        QList<QUrl> unreadable;
        QList<QUrl> partial;
        QString expected;
    };
    // With nothing added the message starts differently and gives no count of failures. Files are
    // named without their folder, and a list of four stops after three with an ellipsis.
    // Unreadable files come before partly read ones, joined by a semicolon.
    const Case cases[] = {
        {3, {}, {}, "Added 3 images"},
        {0, {}, {}, "No readable image files"},
        {0, {file("a.txt")}, {}, "No readable image files (a.txt)"},
        {2, {file("a.txt"), file("b.jpg")}, {}, "Added 2 images; 2 files couldn't be read (a.txt, b.jpg)"},
        {2, {}, {file("cut.jpg")}, "Added 2 images; 1 file was read only in part (cut.jpg)"},
        {5,
         {file("a"), file("b"), file("c"), file("d")},
         {file("cut.jpg")},
         "Added 5 images; 4 files couldn't be read (a, b, c, …); 1 file was read only in part (cut.jpg)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageLoadReport::message(c.added, c.unreadable, c.partial), c.expected);
    }
}

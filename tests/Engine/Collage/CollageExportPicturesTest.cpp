/*
 * Runs CollageExportPictures::withFullPictures on a two-cell collage whose pictures exist both as
 * 800 px files and as 40 px working copies. The tests check what comes back in the cells: a
 * picture read near its drawn size, the working copy where the file is gone, or no result after a
 * cancel. The progress callback serves as the probe, as it reports the count and the thread it
 * runs on and can stop the work.
 */
#include "Engine/Collage/CollageExportPictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

// Two side-by-side cells on a 400 × 200 canvas without margins: each picture is drawn 200 px high.
struct TwoCells {
    // Owns the picture files: they are deleted with the fixture, so the paths in the cells hold as
    // long as it lives.
    QTemporaryDir dir;
    CollageLayoutGraph layout = CollageLayoutGraph::fromRects({QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)}, {});
    CollageSettings settings;
    CollageRenderer::Cells cells;

    TwoCells() {
        settings.canvasWidth = 400;
        settings.canvasHeight = 200;
        settings.margin = 0;
        settings.spacing = 0;
        settings.cornerRadius = 0;
        for (int cell : {0, 1}) {
            QImage photo(800, 800, QImage::Format_RGB32);
            photo.fill(cell == 0 ? Qt::red : Qt::blue);
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(cell));
            photo.save(path);
            CollageCellContent content;
            content.sourcePath = path;
            content.thumbnail = photo.scaled(40, 40);
            cells.insert(cell, content);
        }
    }
};

}  // namespace

// The files are read at the size the export draws them, on Korvane's workers: on Qt's shared pool
// they would hold up the interface thread's drawing, which splits its work into parts queued there.
TEST(CollageExportPicturesTest, ReadsEachFileAtItsDrawnSizeOffQtsSharedPool) {
    TwoCells collage;
    // Atomic, as the callback may run on a thread other than the test's.
    std::atomic_int onQtsPool = 0;
    std::atomic_int lastDone = 0;
    const auto full = CollageExportPictures::withFullPictures(collage.layout, collage.cells, collage.settings,
                                                              [&](int done, int total) {
        EXPECT_EQ(total, 2);
        if (QThreadPool::globalInstance()->contains(QThread::currentThread())) ++onQtsPool;
        lastDone = done;
        return true;
    });
    ASSERT_TRUE(full);
    EXPECT_EQ(onQtsPool, 0);
    EXPECT_EQ(lastDone, 2);
    for (int cell : {0, 1}) {
        const QImage& image = full->value(cell).image;
        ASSERT_FALSE(image.isNull());
        // Below 800 proves a reduced read; at least 200 rules out the 40 px working copy.
        EXPECT_LT(image.width(), 800);
        EXPECT_GE(image.height(), 200);
    }
    EXPECT_EQ(full->value(0).image.pixelColor(5, 5), QColor(Qt::red));
}

TEST(CollageExportPicturesTest, AFileGoneKeepsItsWorkingCopyAndACancelGivesNothing) {
    TwoCells collage;
    QFile::remove(collage.cells[1].sourcePath);
    const auto full = CollageExportPictures::withFullPictures(collage.layout, collage.cells, collage.settings);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->value(1).image, collage.cells[1].thumbnail);

    // A callback that returns false stops the export: the result is an empty optional, not a
    // partly filled set of cells.
    const auto stopped = CollageExportPictures::withFullPictures(collage.layout, collage.cells, collage.settings,
                                                                 [](int, int) { return false; });
    EXPECT_FALSE(stopped);
}

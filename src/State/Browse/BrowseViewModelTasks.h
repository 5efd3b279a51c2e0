#pragma once

#include "State/Browse/BrowseViewModel.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <mutex>

// The browser's background work: two bounded pools (what the stage waits for, and preloading and
// size reads at low priority) and the handles of the four kinds of load.
struct BrowseViewModel::Tasks {
    Tasks() {
        normal.setMaxThreadCount(2);
        low.setMaxThreadCount(1);
        listing.setMaxThreadCount(1);
    }
    ~Tasks() {
        // The pools wait for running work; the flags make sure nothing of it is applied.
        cancelAll();
        normal.waitForDone();
        low.waitForDone();
        listing.waitForDone();
    }

    static BrowseTaskFlag fresh() { return std::make_shared<std::atomic_bool>(false); }
    static void cancel(const BrowseTaskFlag& flag) {
        if (flag) flag->store(true);
    }
    void cancelAll() {
        for (const BrowseTaskFlag& flag :
             {viewerLoad, wholePicture, preload, metadata, dimensions, folderListing, sorting}) {
            cancel(flag);
        }
    }

    // Runs `work` on `pool` and hands its result to `apply` on `context`'s thread, unless `flag` was
    // cancelled meanwhile or the context is gone.
    template <typename Work, typename Apply>
    static void run(QObject* context, QThreadPool& pool, BrowseTaskFlag flag, Work work, Apply apply) {
        using Result = std::invoke_result_t<Work>;
        auto* watcher = new QFutureWatcher<Result>(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, flag, apply] {
            watcher->deleteLater();
            if (flag->load()) return;
            // Taken, not copied: a listing holds thousands of items.
            apply(watcher->future().takeResult());
        });
        watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));
    }

    // The neighbour the preload is decoding right now: a step onto it waits for that decode
    // instead of starting a second one.
    struct Preloading {
        std::mutex mutex;
        QString key;
    };
    std::shared_ptr<Preloading> preloading = std::make_shared<Preloading>();

    QThreadPool normal;
    QThreadPool low;
    // Folder listing and the sorting of long lists, one at a time.
    QThreadPool listing;
    BrowseTaskFlag viewerLoad;
    // The whole picture behind the screen-size copy on show.
    BrowseTaskFlag wholePicture;
    BrowseTaskFlag preload;
    BrowseTaskFlag metadata;
    BrowseTaskFlag dimensions;
    BrowseTaskFlag folderListing;
    BrowseTaskFlag sorting;
};

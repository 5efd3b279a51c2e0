#pragma once

#include "State/BackgroundWork.h"
#include "State/Browse/BrowseViewModel.h"

#include <QThreadPool>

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

    static BrowseTaskFlag fresh() { return BackgroundWork::freshFlag(); }
    static void cancel(const BrowseTaskFlag& flag) { BackgroundWork::cancel(flag); }
    void cancelAll() {
        for (const BrowseTaskFlag& flag :
             {viewerLoad, wholePicture, preload, metadata, dimensions, folderListing, sorting}) {
            cancel(flag);
        }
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

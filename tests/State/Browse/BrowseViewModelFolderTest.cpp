/*
 * Follows the model through the life of a folder: opening, listing in batches, recent folders,
 * restoring after a restart, breadcrumbs, and rescans when the disk changes. Listing happens off
 * the main thread, so tests start it, call waitListed() and only then read the final list. Toast
 * times and the watcher's quiet period run on the fake clock and pass when a test advances it. A
 * second make() stands for a restart, as the new model reads the settings that the old one stored.
 */
#include "State/Browse/BrowsePreferencesStore.h"
#include "State/Browse/BrowseTestSupport.h"
#include "support/PeakMemory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace BrowseFixtures;
using namespace std::chrono_literals;

TEST(BrowseViewModelFolderTest, FreshObjectDefaults) {
    // No settings file is given, so nothing stored can influence these values.
    BrowseHarness h(false);
    const BrowseViewModel& vm = *h.vm;
    EXPECT_EQ(vm.displayMode(), BrowseDisplayMode::grid);
    EXPECT_TRUE(vm.isSidebarVisibleInGrid());
    EXPECT_FALSE(vm.isSidebarVisibleInViewer());
    EXPECT_EQ(vm.gridColumnCount(), 4);
    EXPECT_EQ(vm.zoomScale(), 1);
    EXPECT_TRUE(vm.isFitToWindow());
    EXPECT_EQ(vm.pdfPageNumber(), 1);
    EXPECT_EQ(vm.pdfPageCount(), 0);
    EXPECT_EQ(vm.thumbnailSize(), 168);
    EXPECT_EQ(vm.slideshowInterval(), 3);
    EXPECT_EQ(vm.sortField(), BrowseSortField::name);
    EXPECT_EQ(vm.sortOrder(), BrowseSortOrder::ascending);
    EXPECT_FALSE(vm.showFilmstripInViewer());
    EXPECT_TRUE(vm.persistPreferences());
    EXPECT_FALSE(vm.canNavigateToParent());
    EXPECT_TRUE(vm.breadcrumbComponents().empty());
}

TEST(BrowseViewModelFolderTest, StoresNotifyOnlyOnChangeAndSidebarFollowsTheMode) {
    BrowseHarness h;
    QSignalSpy spy(h.vm.get(), &BrowseViewModel::changed);
    // Four is already the column count of a new model, so storing it again must not emit changed.
    h.vm->setGridColumnCount(4);
    EXPECT_EQ(spy.count(), 0);
    // A request has no old value to compare with, so it notifies each time it is made.
    h.vm->requestFocusSearchField();
    EXPECT_EQ(spy.count(), 1);
    h.vm->setFocusedItemDimensions(std::nullopt);  // no equality: always notifies
    EXPECT_EQ(spy.count(), 2);

    // There is one sidebar flag for the grid and one for the viewer. setIsSidebarVisible writes
    // the flag of the current mode, so switching it on here leaves the grid's own flag alone.
    h.vm->setDisplayMode(BrowseDisplayMode::viewer);
    h.vm->setIsSidebarVisible(true);
    EXPECT_TRUE(h.vm->isSidebarVisibleInViewer());
    h.vm->setDisplayMode(BrowseDisplayMode::grid);
    EXPECT_TRUE(h.vm->isSidebarVisible());
    // Full screen by itself is enough to count as viewing a single image, even when it is set from
    // the grid.
    h.vm->setIsFullscreenPresented(true);
    EXPECT_TRUE(h.vm->isViewingSingleImage());
    EXPECT_TRUE(h.vm->isSidebarVisible());  // the grid's flag still
}

TEST(BrowseViewModelFolderTest, OpeningFoldersFocusesFiltersAndRemembers) {
    BrowseHarness h;
    h.pictures(3);
    h.pictures(2, "other");
    h.open();
    EXPECT_EQ(h.vm->filteredItems().size(), 3u);
    EXPECT_EQ(h.focusedName(), "a.png");
    EXPECT_EQ(h.selectedNames(), QStringList{"a.png"});
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile(h.folder()));
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::lastFolderKey).toString(), h.folder());

    // The same folder keeps its filter; another folder clears it.
    h.vm->setSearchQuery("b");
    EXPECT_EQ(h.vm->filteredItems().size(), 1u);
    // The trailing slash must not make this look like a different folder, or the search text would
    // be cleared.
    h.vm->openDirectory(QUrl::fromLocalFile(h.folder() + "/"), std::nullopt, true);
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->searchQuery(), "b");
    h.open("other");
    EXPECT_EQ(h.vm->searchQuery(), "");
    EXPECT_EQ(h.vm->filteredItems().size(), 2u);

    // A folder that is not there changes nothing but the toast.
    h.vm->openDirectory(QUrl::fromLocalFile(h.folder("gone")), std::nullopt, true);
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->toastMessage(), "Can't open the folder: gone");
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile(h.folder("other")));
}

// A huge folder: empty files are enough, as opening never decodes a picture.
TEST(BrowseViewModelFolderTest, FiftyThousandFilesOpenSortAndFilter) {
    BrowseHarness h;
    constexpr int count = 50000;
    ASSERT_TRUE(QDir().mkpath(h.folder()));
    for (int i = 1; i <= count; ++i) {
        const QByteArray path =
            QFile::encodeName(h.folder() + QStringLiteral("/IMG_%1.%2").arg(i).arg(i % 10 ? "jpg" : "png"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    write(h.folder() + "/notes.txt", "not a picture");

    // The growth may be unavailable, and then the limit below is skipped. The limit of 100 MiB
    // comes to about 2 KB for each of the 50000 files.
    const auto growth = peakMemoryGrowth([&] { h.open(); });
    const BrowseItems& items = h.vm->filteredItems();
    // The text file is left out: the list holds the 50000 pictures and nothing else.
    ASSERT_EQ(items.size(), size_t(count));
    EXPECT_EQ(items.front().name, "IMG_1.jpg");
    // Numbers in names are compared as numbers, so IMG_2 follows IMG_1; a plain text sort would
    // put IMG_10 before it.
    EXPECT_EQ(items[1].name, "IMG_2.jpg");
    EXPECT_EQ(items.back().name, "IMG_50000.png");
    EXPECT_EQ(h.focusedName(), "IMG_1.jpg");
    // A few hundred bytes a file: the list, its filtered copy and the sort keys, never pixels.
    if (growth) EXPECT_LT(*growth, 100 * 1024 * 1024);

    h.vm->setSortOrder(BrowseSortOrder::descending);
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->filteredItems().front().name, "IMG_50000.png");
    // The leading space and the small letters must not matter: the query is trimmed and matched
    // without regard to case.
    h.vm->setSearchQuery(" img_4999");
    ASSERT_TRUE(h.waitListed());
    QStringList found;
    for (const BrowseFileItem& item : h.vm->filteredItems()) found << item.name;
    // Descending order gives 49999, then 49998 down to 49991, then 49990 as a png. IMG_4999 comes
    // last because its number is the smallest, which makes 11 names.
    QStringList expected{"IMG_49999.jpg"};
    for (int i = 8; i >= 1; --i) expected << QStringLiteral("IMG_4999%1.jpg").arg(i);
    expected << "IMG_49990.png"
             << "IMG_4999.jpg";
    EXPECT_EQ(found, expected);
    h.vm->selectAll();
    // Select all takes what the filter shows, 11 files, and not the whole folder.
    EXPECT_EQ(h.vm->selectedURLs().size(), 11);
    h.vm->setSearchQuery("");
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->filteredItems().size(), size_t(count));
}

// A long folder is handed over in batches read in name order: each batch is appended, every list
// shown on the way is the start of the final one, and the focus sits on the first picture throughout.
TEST(BrowseViewModelFolderTest, ALongFolderArrivesInBatchesInItsFinalOrder) {
    BrowseHarness h;
    // Must stay above firstListingBatch, or the whole folder would fit into the first batch and
    // there would be no partial list to check.
    constexpr int count = 1500;
    ASSERT_TRUE(QDir().mkpath(h.folder()));
    for (int i = 1; i <= count; ++i) {
        const int fd = ::open(QFile::encodeName(h.folder() + QStringLiteral("/IMG_%1.jpg").arg(i)).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    std::vector<QStringList> shown;
    QStringList focusedOnTheWay;
    QObject::connect(h.vm.get(), &BrowseViewModel::changed, [&](BrowseViewModel::Field field) {
        // Focus changes are recorded only while the listing runs, to catch a focus that jumps as
        // later batches arrive.
        if (field == BrowseViewModel::Field::focusedURL && h.vm->isListingFolder()) {
            focusedOnTheWay << h.focusedName();
        }
        // Empty lists are skipped, so that shown.front() is the first batch and not a cleared
        // list.
        if (field != BrowseViewModel::Field::filteredItems || h.vm->filteredItems().empty()) return;
        QStringList names;
        for (const BrowseFileItem& item : h.vm->filteredItems()) names << item.name;
        shown.push_back(names);
    });
    h.open();
    ASSERT_EQ(h.vm->filteredItems().size(), size_t(count));
    // At least two lists must have been shown; the exact number is left open.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_GE(shown.front().size(), qsizetype(BrowseViewModel::firstListingBatch));
    EXPECT_LT(shown.front().size(), count);
    const QStringList& final = shown.back();
    EXPECT_EQ(final.front(), "IMG_1.jpg");
    EXPECT_EQ(final[1], "IMG_2.jpg");
    EXPECT_EQ(final.back(), "IMG_1500.jpg");
    // Each list must equal the start of the final one. This fails if a batch is inserted in the
    // middle or reordered later.
    for (const QStringList& names : shown) EXPECT_EQ(names, final.mid(0, names.size()));
    // A single entry means that the focus was set once, with the first batch, and was not set
    // again by the following ones.
    EXPECT_EQ(focusedOnTheWay, QStringList{"IMG_1.jpg"});
    EXPECT_EQ(h.focusedName(), "IMG_1.jpg");
    EXPECT_EQ(h.vm->allItems().size(), size_t(count));
}

TEST(BrowseViewModelFolderTest, OpenURL) {
    BrowseHarness h;
    writeImage(h.folder() + "/Photo.PNG", 8, 8);
    write(h.folder() + "/notes", "x");
    write(h.folder() + "/readme.txt", "x");
    // The cases are a file without a suffix, one of an unsupported type, and a picture name that
    // is not on disk. Each gives its own toast, and the folder around the file is not opened,
    // although it exists.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"notes", "Unsupported file format: notes"},
        {"readme.txt", "Unsupported file format: readme.txt"},
        {"none.png", "The path doesn't exist: none.png"},
    };
    for (const auto& [file, toast] : cases) {
        h.vm->openURL(h.url(file));
        ASSERT_TRUE(h.waitListed());
        EXPECT_EQ(h.vm->toastMessage(), toast);
        EXPECT_FALSE(h.vm->currentDirectoryURL());
    }
    // The suffix is in capitals, so types must be recognised regardless of case. Opening a picture
    // opens its folder, focuses and selects the file and goes to the viewer.
    h.vm->openURL(h.url("Photo.PNG"));
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->displayMode(), BrowseDisplayMode::viewer);
    EXPECT_EQ(h.focusedName(), "Photo.PNG");
    EXPECT_EQ(h.selectedNames(), QStringList{"Photo.PNG"});
    EXPECT_TRUE(h.waitLoaded());
    EXPECT_EQ(h.vm->viewerImage()->size(), QSize(8, 8));

    // Opening a folder from the viewer returns to the grid with the first file focused.
    h.vm->openURL(QUrl::fromLocalFile(h.folder()));
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->displayMode(), BrowseDisplayMode::grid);
    EXPECT_FALSE(h.vm->viewerImage());
}

TEST(BrowseViewModelFolderTest, RecentFolders) {
    BrowseHarness h;
    for (int i = 0; i < 9; ++i) QDir().mkpath(h.folder(QString("f%1").arg(i)));
    const auto recents = [&] {
        QStringList names;
        for (const QUrl& url : h.vm->recentDirectories()) names << url.fileName();
        return names;
    };
    h.open("f0");
    h.open("f1");
    // Opening f0 again moves it to the front and adds no second entry.
    h.open("f0");
    EXPECT_EQ(recents(), (QStringList{"f0", "f1"}));
    // Seven more folders make nine in all. The limit is eight, so the least recently opened one,
    // f1, drops out.
    for (int i = 2; i < 9; ++i) h.open(QString("f%1").arg(i));
    EXPECT_EQ(recents().size(), 8);
    EXPECT_EQ(recents().first(), "f8");
    EXPECT_FALSE(recents().contains("f1"));
    // With false the folder stays out of the recent list, but it is still stored as the last
    // folder, as the check of lastFolderKey below shows.
    h.vm->openDirectory(QUrl::fromLocalFile(h.folder("f0")), std::nullopt, false);
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(recents().first(), "f8");
    // With saving switched off, opening f1 changes neither the recent list nor the stored last
    // folder.
    h.vm->setPersistPreferences(false);
    h.open("f1");
    EXPECT_EQ(recents().first(), "f8");
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::lastFolderKey).toString(), h.folder("f0"));

    QSignalSpy spy(h.vm.get(), &BrowseViewModel::changed);
    h.vm->removeRecentDirectory(QUrl::fromLocalFile(h.folder("nowhere")));
    EXPECT_EQ(spy.count(), 1);  // always notifies
    // Saving must be on again here, or the removal would not reach the settings file that is read
    // next.
    h.vm->setPersistPreferences(true);
    h.vm->removeRecentDirectory(QUrl::fromLocalFile(h.folder("f8")));
    EXPECT_FALSE(h.settings->value(BrowsePreferencesStore::recentFoldersKey).toStringList().contains(h.folder("f8")));

    // A new object loads the stored list, without folders that are gone.
    QDir(h.folder("f7")).removeRecursively();
    // f7 was still in the stored list when its folder was removed, so it is the loading that has
    // to drop it.
    h.make();
    EXPECT_FALSE(recents().contains("f7"));
    EXPECT_TRUE(recents().contains("f6"));
}

TEST(BrowseViewModelFolderTest, RestoreRunsOnce) {
    BrowseHarness h;
    h.pictures(1);
    h.open();
    h.make();
    h.vm->restoreInitialDirectoryIfNeeded();
    // Read without waiting: the restored folder is current at once, before its listing has
    // finished.
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile(h.folder()));
    // The restored folder was already in the recent list, so it must not appear twice.
    EXPECT_EQ(h.vm->recentDirectories().size(), 1);
    QDir().mkpath(h.folder("x"));
    h.make();
    h.open("x");
    h.vm->restoreInitialDirectoryIfNeeded();  // a folder is open: nothing, and never again
    h.vm->restoreInitialDirectoryIfNeeded();
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile(h.folder("x")));
    EXPECT_TRUE(h.vm->didAttemptInitialRestore());
}

TEST(BrowseViewModelFolderTest, Breadcrumbs) {
    BrowseHarness h;
    h.vm->openDirectory(QUrl::fromLocalFile("/"), std::nullopt, false);
    ASSERT_TRUE(h.waitListed());
    ASSERT_EQ(h.vm->breadcrumbComponents().size(), 1u);
    EXPECT_EQ(h.vm->breadcrumbComponents()[0].title, "File System");
    EXPECT_FALSE(h.vm->canNavigateToParent());
    // At the root there is no parent, so going up has to leave the folder as it is.
    h.vm->navigateUpToParent();
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile("/"));

    const QString deep = h.folder("a/b/c");
    QDir().mkpath(deep);
    // The location of the temporary folder differs between systems, so the expected titles are
    // taken from the path itself.
    const QStringList parts = deep.split('/', Qt::SkipEmptyParts);
    h.vm->openDirectory(QUrl::fromLocalFile(deep), std::nullopt, false);
    ASSERT_TRUE(h.waitListed());
    const auto crumbs = h.vm->breadcrumbComponents();
    // A deep path is cut to its last four parts: the temporary folder, a, b and c. The root's own
    // title is then not among them.
    ASSERT_EQ(crumbs.size(), 4u);
    EXPECT_EQ(crumbs.back().title, "c");
    EXPECT_EQ(crumbs.front().title, parts[parts.size() - 4]);
    EXPECT_TRUE(h.vm->canNavigateToParent());
    h.vm->navigateUpToParent();
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile(h.folder("a/b")));

    // One level below the root the path is short enough to be shown whole, so the root's title
    // comes back as the first of two.
    const QString shallow = "/" + parts.first();
    h.vm->openDirectory(QUrl::fromLocalFile(shallow), std::nullopt, false);
    ASSERT_TRUE(h.waitListed());
    const auto two = h.vm->breadcrumbComponents();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].title, "File System");
    EXPECT_EQ(two[1].title, parts.first());
}

TEST(BrowseViewModelFolderTest, ToastsClearAfterTheirOwnTime) {
    BrowseHarness h;
    h.vm->showToast("one");
    // A toast lasts 2400 ms: one millisecond before that it is still up, and on the next it is
    // gone.
    h.timers.advance(2399ms);
    EXPECT_EQ(h.vm->toastMessage(), "one");
    h.timers.advance(1ms);
    EXPECT_EQ(h.vm->toastMessage(), std::nullopt);

    h.vm->showToast("first");
    h.timers.advance(1000ms);
    h.vm->showToast("second");
    // At 2400 ms the first toast's timer fires, but it finds a different text and leaves it. The
    // second toast, put up at 1000 ms, ends at 3400 ms.
    h.timers.advance(1400ms);  // first's timer passes; second stays
    EXPECT_EQ(h.vm->toastMessage(), "second");
    h.timers.advance(1000ms);
    EXPECT_EQ(h.vm->toastMessage(), std::nullopt);

    h.vm->showToast("same");
    h.timers.advance(1000ms);
    h.vm->showToast("same");
    // The timer recognises its toast by the text. A repeated text therefore goes at 2400 ms,
    // counted from the first showing, and not at 3400 ms.
    h.timers.advance(1400ms);  // the first timer clears the repeated text early
    EXPECT_EQ(h.vm->toastMessage(), std::nullopt);
}

TEST(BrowseViewModelFolderTest, RefreshFollowsTheDisk) {
    BrowseHarness h;
    h.pictures(3);
    h.open();
    h.vm->selectItem(h.item("b.png"), false, false);
    h.vm->enterViewer();
    ASSERT_TRUE(h.waitLoaded());
    // b.png is the second picture, 10 + 1 = 11 pixels wide, so the width tells which file is
    // loaded.
    EXPECT_EQ(h.vm->viewerImage()->width(), 11);

    // Untouched: nothing reloads.
    const qint64 shown = h.vm->viewerImage()->cacheKey();
    h.vm->refreshCurrentDirectory();
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->viewerImage()->cacheKey(), shown);

    // Rewritten in place: reloaded.
    writeImage(h.folder() + "/b.png", 40, 20);
    // Setting the time by hand makes the rewritten file differ from the first, even if both writes
    // fall within the same tick of the file system's clock.
    setModified(h.folder() + "/b.png", 1800000000);
    h.vm->refreshCurrentDirectory();
    ASSERT_TRUE(h.waitListed());
    ASSERT_TRUE(h.waitLoaded());
    EXPECT_EQ(h.vm->viewerImage()->width(), 40);

    // Deleted: the focus moves to the first listed file, which is loaded.
    QFile::remove(h.folder() + "/b.png");
    h.vm->refreshCurrentDirectory();
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.focusedName(), "a.png");
    ASSERT_TRUE(h.waitLoaded());
    // 10 pixels wide is a.png: the viewer's picture has followed the focus and is not the deleted
    // file.
    EXPECT_EQ(h.vm->viewerImage()->width(), 10);

    // The whole folder gone: full screen and the viewer give way to the empty grid.
    h.vm->enterFullscreen();
    QDir(h.folder()).removeRecursively();
    h.vm->refreshCurrentDirectory();
    ASSERT_TRUE(h.waitListed());
    EXPECT_FALSE(h.vm->isFullscreenPresented());
    EXPECT_EQ(h.vm->displayMode(), BrowseDisplayMode::grid);
    EXPECT_TRUE(h.vm->filteredItems().empty());
    EXPECT_FALSE(h.vm->focusedURL());
    // The folder stays the current one although it is gone from disk; only its contents, the focus
    // and the viewer are dropped.
    EXPECT_EQ(h.vm->currentDirectoryURL(), QUrl::fromLocalFile(h.folder()));
}

TEST(BrowseViewModelFolderTest, WatcherRescansAfterQuiet) {
    BrowseHarness h;
    h.pictures(1);
    h.open();
    writeImage(h.folder() + "/z.png", 4, 4);
    // The inotify event arrives through the event loop; the debounce runs on the fake clock.
    ASSERT_TRUE(BrowseHarness::waitFor([&] { return h.timers.pendingCount() > 0; }));
    // The quiet period is 220 ms: after 219 no listing has started, and the last millisecond
    // starts it.
    h.timers.advance(219ms);
    EXPECT_FALSE(h.vm->isListingFolder());
    h.timers.advance(1ms);
    // Checked before the event loop runs again, while the listing is still under way.
    EXPECT_TRUE(h.vm->isListingFolder());
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->filteredItems().size(), 2u);
}

TEST(BrowseViewModelFolderTest, ObserversSaveAndRebuild) {
    BrowseHarness h;
    h.pictures(3);
    h.open();
    h.vm->setSortOrder(BrowseSortOrder::descending);
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.vm->filteredItems().front().name, "c.png");
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::sortOrderKey).toString(), "降序");
    // With saving off the new order still applies to the list, but the file keeps the old one.
    h.vm->setPersistPreferences(false);
    h.vm->setSortOrder(BrowseSortOrder::ascending);
    // Read without waiting, since a list of three is sorted at once; long lists are sorted off the
    // main thread.
    EXPECT_EQ(h.vm->filteredItems().front().name, "a.png");
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::sortOrderKey).toString(), "降序");
    h.vm->setPersistPreferences(true);

    // Too large a size is brought down to 300 both in the model and in the file.
    h.vm->setThumbnailSize(350);
    EXPECT_EQ(h.vm->thumbnailSize(), 300);
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::thumbnailSizeKey).toDouble(), 300);
    // An excess this small is left alone in the model, while the value written to the file is
    // still limited to 300.
    h.vm->setThumbnailSize(300.005);
    EXPECT_EQ(h.vm->thumbnailSize(), 300.005);
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::thumbnailSizeKey).toDouble(), 300);

    // The model keeps an interval of 40 as it is and only the stored value is limited, so after a
    // restart it would load as 15.
    h.vm->setSlideshowInterval(40);
    EXPECT_EQ(h.vm->slideshowInterval(), 40);
    EXPECT_EQ(h.settings->value(BrowsePreferencesStore::slideshowIntervalKey).toDouble(), 15);

    // A query that matches nothing empties focus and selection; clearing it seeds the first item.
    h.vm->setSearchQuery("zzz");
    EXPECT_TRUE(h.vm->filteredItems().empty());
    EXPECT_FALSE(h.vm->focusedURL());
    EXPECT_TRUE(h.vm->selectedURLs().isEmpty());
    h.vm->setSearchQuery("");
    ASSERT_TRUE(h.waitListed());
    EXPECT_EQ(h.focusedName(), "a.png");
    EXPECT_EQ(h.selectedNames(), QStringList{"a.png"});
}

// Folder opening, refresh, recent folders and breadcrumbs of BrowseViewModel.
#include "Engine/Browse/BrowseEngine.h"
#include "Models/Browse/BrowseFolderURL.h"
#include "Models/L10n.h"
#include "Platform/Desktop/DirectoryWatcher.h"
#include "State/Browse/BrowsePreferencesStore.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Browse/BrowseViewModelTasks.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

namespace {

// Moves the browser to a folder and keeps its lists in step with the disk. openDirectory resets
// the state tied to the old folder and starts listFolder, which reads on the one-thread listing
// pool. The result reaches storeListing, either whole or after batches that appendListingBatch has
// already added, and finishOpening then sets the view and the watcher. The watcher leads back
// through refreshCurrentDirectory, which lists again and hands on the remembered focus and
// selection. A cancel flag marks the newest listing, and the query and sort it started with are
// compared with the current ones before its filtered pictures are used.
bool folderExists(const QUrl& url) {
    const QFileInfo info(url.toLocalFile());
    return info.exists() && info.isDir();
}

}  // namespace

// The attempt is marked before the other checks, so a call made with a folder already open, or
// without settings, uses it up and later calls do nothing.
void BrowseViewModel::restoreInitialDirectoryIfNeeded() {
    if (didAttemptInitialRestore_) return;
    setDidAttemptInitialRestore(true);
    if (currentDirectoryURL_ || !environment_.settings) return;
    if (const std::optional<QUrl> last = BrowsePreferencesStore::loadLastFolder(*environment_.settings)) {
        // Passing false keeps the restored folder from moving to the front of the recent list.
        openDirectory(*last, std::nullopt, false);
    }
}

void BrowseViewModel::openDirectory(const QUrl& url, const std::optional<QUrl>& enterViewerOn, bool recordRecent) {
    const QUrl folder = BrowseFolderURL::standardized(url);
    // Checked before any state changes, so a failed open leaves the current folder and its lists
    // as they were.
    if (!folderExists(folder)) {
        showToast(L10n::text(QStringLiteral("无法打开文件夹：%1$@"), BrowseFolderURL::lastComponent(folder)));
        return;
    }
    setIsFullscreenPresented(false);
    setSubsetURLs(std::nullopt);
    setHasExplicitViewerPicks(false);
    setIsGridMultiSelectActive(false);

    // Compared before the current folder is overwritten below. Opening the same folder again keeps
    // its lists and search query until the new listing lands.
    const bool differs = !currentDirectoryURL_ || *currentDirectoryURL_ != folder;
    // Another folder's files are not shown under this one's name while it is listed.
    if (differs) {
        setIsListingFolder(true);
        setAllItems({});
        setSubfolders({});
        applyFilteredItems({}, std::nullopt, std::nullopt);
    }
    setCurrentDirectoryURL(folder);
    // Cleared before listFolder copies searchQuery_ for the worker, so a new folder is not
    // filtered by the old folder's query.
    if (differs) setSearchQuery(QString());

    // persistPreferences_ has to be tested here, because pushRecentDirectory itself looks only at
    // the settings.
    if (persistPreferences_ && environment_.settings) {
        BrowsePreferencesStore::saveLastFolder(*environment_.settings, folder);
        if (recordRecent) pushRecentDirectory(folder);
    }

    const std::optional<QUrl> target =
        enterViewerOn ? std::optional(BrowseFolderURL::standardized(*enterViewerOn)) : std::nullopt;
    // A new folder shows in the grid while it is read, so a picture opened meanwhile stays open.
    const bool inBatches = differs && !target;
    // The grid is set up once: either here, before the batches arrive, or in finishOpening when
    // the listing has landed. That is why finishOpening receives the opposite of inBatches.
    if (inBatches) showGridForNewFolder();
    listFolder(folder, inBatches, [this, target, inBatches](FolderListing listing) {
        // Stored first, because finishOpening looks for the target in filteredItems_.
        storeListing(std::move(listing), target, std::nullopt);
        finishOpening(target, !inBatches);
    });
}

// Leaves the viewer and clears what belonged to its picture, including rotation and selection
// rectangle, so none of it carries over into the new folder.
void BrowseViewModel::showGridForNewFolder() {
    setDisplayMode(BrowseDisplayMode::grid);
    setIsSidebarVisibleInViewer(false);
    setViewerFullSize(std::nullopt);
    setViewerImage(std::nullopt);
    setViewerAnimatedImage(nullptr);
    setViewerQuarterTurns(0);
    setViewerSelectionRect(std::nullopt);
}

// Enters the viewer on the target if the filtered list holds it. A target that is gone, or that
// the current query leaves out, falls through to the grid instead. A given target always comes
// with showGrid true, since openDirectory does not batch in that case.
void BrowseViewModel::finishOpening(const std::optional<QUrl>& target, bool showGrid) {
    if (target) {
        const auto found = std::find_if(filteredItems_.begin(), filteredItems_.end(),
                                        [&](const BrowseFileItem& item) { return item.url == *target; });
        if (found != filteredItems_.end()) {
            // A copy, so the item does not depend on the iterator staying valid while the setters
            // and enterViewer run.
            const BrowseFileItem item = *found;
            setSelectedURLs({item.url});
            setFocusedURL(item.url);
            setSelectionAnchorURL(item.url);
            enterViewer(item);
            startWatchingCurrentDirectory();
            return;
        }
    }
    if (showGrid) showGridForNewFolder();
    if (isShowingInfoHUD_) refreshMetadataForFocusedItem();
    startWatchingCurrentDirectory();
}

namespace {
// The filtered pictures' places, after those already in the index.
void addToIndex(QHash<QUrl, int>& index, const BrowseItems& filtered) {
    // The size before the insert is the picture's place: with 3 entries present, the next one gets
    // 3. This relies on distinct URLs, since a repeated one would not make the hash grow and the
    // following places would be off.
    for (const BrowseFileItem& item : filtered) index.insert(item.url, int(index.size()));
}
}  // namespace

// The meeting point of the listing's thread and the main thread, with every field guarded by the
// mutex. Batches pile up here until the main thread takes them all at once, and asked keeps more
// than one request from being queued at a time.
struct BrowseViewModel::ListingBatches {
    std::mutex mutex;
    BrowseItems images;
    BrowseItems filtered;
    QHash<QUrl, int> index;  // of every filtered picture handed so far, made on the listing's thread
    bool asked = false;      // the main thread has been asked to take them
};

void BrowseViewModel::listFolder(const QUrl& folder, bool inBatches, std::function<void(FolderListing)> then) {
    // The newest listing wins: an older one, or a sort of the old list, lands nowhere.
    Tasks::cancel(tasks_->folderListing);
    Tasks::cancel(tasks_->sorting);
    setIsSortingItems(false);
    // Each listing gets its own flag, and the worker holds a copy. Cancelling an older listing
    // therefore cannot touch this one, and the older worker still sees its own flag after the
    // handle is replaced.
    const BrowseTaskFlag flag = Tasks::fresh();
    tasks_->folderListing = flag;
    setIsListingFolder(true);
    // Read in name order, the pictures come in their final order: each batch is appended. Other
    // orders need every file's dates or size first.
    const bool batched = inBatches && sortField_ == BrowseSortField::name;
    // The query and sort are copied now, so the worker does not read members that may change
    // meanwhile. They travel back with the result, where storeListing checks whether they still
    // apply.
    BackgroundWork::run(
        this, tasks_->listing, flag,
        [this, folder, batched, flag, batches = std::make_shared<ListingBatches>(), query = searchQuery_,
         field = sortField_, order = sortOrder_] {
        BrowseEngine::ScanResult scan;
        std::size_t handed = 0;
        QHash<QUrl, int> index;
        if (batched) {
            std::size_t next = firstListingBatch;
            scan = BrowseEngine::scanDirectory(
                folder, [&](BrowseItems& named) { named = BrowseEngine::sortItems(std::move(named), field, order); },
                [&](const BrowseItems& read) {
                // The callback gets everything read so far, so a batch starts at the count already
                // handed over. The threshold then grows in proportion: if the growth were 4 and 60
                // pictures had been handed, the next batch would wait for at least 240 and begin
                // at place 60. A cancelled listing posts no more.
                if (read.size() < next || flag->load()) return;
                postListingBatch(batches, flag, BrowseItems(read.begin() + qsizetype(handed), read.end()),
                                 {query, field, order}, index);
                handed = read.size();
                next = handed * listingBatchGrowth;
                });
        } else {
            scan = BrowseEngine::scanDirectory(folder);
        }
        FolderListing listing{{}, std::move(scan.subfolders), {}, {}, query, field, order, 0, {}};
        if (batched) {
            // Read in its final order already; what the batches did not bring is added after them.
            listing.filtered = BrowseEngine::filterItems(scan.images, query);
            // Stays 0 when the folder never reached the first threshold. storeListing then
            // replaces the lists whole.
            listing.handed = handed;
            listing.filteredTail = BrowseEngine::filterItems(
                BrowseItems(scan.images.begin() + qsizetype(handed), scan.images.end()), query);
            // Continues the numbering of the batches, so the index covers them and the tail
            // together.
            addToIndex(index, listing.filteredTail);
            listing.filteredIndex = std::move(index);
        } else {
            // Filtered before sorting, so only the pictures that are kept cost sorting time.
            listing.filtered = BrowseEngine::sortItems(BrowseEngine::filterItems(scan.images, query), field, order);
            listing.filteredIndex = indexByURL(listing.filtered);
        }
        // Moved last, because the filtering above still reads scan.images.
        listing.images = std::move(scan.images);
        return listing;
        },
        [this, then = std::move(then)](FolderListing listing) {
        // Stored first: the folder counts as listed only once its files are in the lists.
        then(std::move(listing));
        setIsListingFolder(false);
        // Must follow the reset of the listing state, or refreshCurrentDirectory would only set
        // the flag again and return. The exchange clears the request first, so it is served once.
        if (std::exchange(refreshAfterListing_, false)) refreshCurrentDirectory();
    });
}

// Runs on the listing's thread. It adds a batch to the shared store and asks the main thread to
// collect it, unless such a request is already waiting.
void BrowseViewModel::postListingBatch(const std::shared_ptr<ListingBatches>& batches, const BrowseTaskFlag& flag,
                                       BrowseItems images, const ListingOrder& listed, QHash<QUrl, int>& index) {
    // Filtered before images is moved from, and outside the lock, so the main thread never waits
    // for the filtering.
    BrowseItems filtered = BrowseEngine::filterItems(images, listed.query);
    addToIndex(index, filtered);
    const std::scoped_lock lock(batches->mutex);
    std::ranges::move(images, std::back_inserter(batches->images));
    std::ranges::move(filtered, std::back_inserter(batches->filtered));
    batches->index = index;  // shared; the next insert here copies it, off the main thread
    // A waiting request takes whatever has gathered by the time it runs: three batches posted
    // before then become one append.
    if (std::exchange(batches->asked, true)) return;
    // Dropped when the state is gone; the listing's pool is waited for before that.
    QMetaObject::invokeMethod(
        this,
        [this, batches, flag, listed] {
        BrowseItems images;
        BrowseItems filtered;
        QHash<QUrl, int> index;
        {
            const std::scoped_lock lock(batches->mutex);
            // Taken out under the lock and appended after it is released, so updating the lists
            // does not hold up the worker. Resetting asked under the same lock means a batch
            // posted later queues a new request.
            images = std::exchange(batches->images, {});
            filtered = std::exchange(batches->filtered, {});
            index = std::exchange(batches->index, {});
            batches->asked = false;
        }
        // Tested again here, since the listing may have been cancelled while the call was queued.
        if (!flag->load()) appendListingBatch(std::move(images), std::move(filtered), listed, std::move(index));
        },
        Qt::QueuedConnection);
}

void BrowseViewModel::appendListingBatch(BrowseItems images, BrowseItems filtered, const ListingOrder& listed,
                                         QHash<QUrl, int> index) {
    // A batch read for another query or order is dropped. allItems_ then stays shorter than the
    // handed count, which sends storeListing down its full replacement path.
    if (listed.query != searchQuery_ || listed.field != sortField_ || listed.order != sortOrder_) return;
    allItems_.reserve(allItems_.size() + images.size());
    std::ranges::move(images, std::back_inserter(allItems_));
    notify(Field::allItems);
    if (filtered.empty()) return;
    filteredItems_.reserve(filteredItems_.size() + filtered.size());
    std::ranges::move(filtered, std::back_inserter(filteredItems_));
    forgetDerived(Field::filteredItems);
    // The index made on the listing's thread fits when it holds these very pictures at these places.
    const int last = int(filteredItems_.size()) - 1;
    // With 300 filtered pictures the index must hold 300 entries and place the last picture at
    // 299. After an earlier batch was dropped it would hold more, and it is not taken.
    if (index.size() == qsizetype(filteredItems_.size()) && index.value(filteredItems_.back().url, -1) == last) {
        filteredIndex_ = std::move(index);
    }
    notify(Field::filteredItems);
    // Later batches leave an existing focus alone, so a choice made while the folder loads is
    // kept.
    if (!focusedURL_) {
        const QUrl first = filteredItems_.front().url;
        setFocusedURL(first);
        seedSelection(first);
    }
}

// Brings a finished listing into the lists by one of three ways: adding only the tail after the
// batches, replacing everything with the filtered result made by the worker, or filtering anew.
void BrowseViewModel::storeListing(FolderListing listing, const std::optional<QUrl>& preferredFocusURL,
                                   const std::optional<QSet<QUrl>>& preservedSelection) {
    const bool current = listing.query == searchQuery_ && listing.field == sortField_ && listing.order == sortOrder_;
    // Equal counts show that no batch was dropped. The focus and selection arguments go unused on
    // this path: openDirectory batches only without a target, and a refresh does not batch.
    if (current && listing.handed > 0 && allItems_.size() == listing.handed) {
        // Every batch landed: only the rest is added, without comparing or copying the lists again.
        setSubfolders(std::move(listing.subfolders));
        BrowseItems rest(std::make_move_iterator(listing.images.begin() + qsizetype(listing.handed)),
                         std::make_move_iterator(listing.images.end()));
        appendListingBatch(std::move(rest), std::move(listing.filteredTail),
                           {listing.query, listing.field, listing.order}, std::move(listing.filteredIndex));
        return;
    }
    setAllItems(std::move(listing.images));
    setSubfolders(std::move(listing.subfolders));
    if (current) {
        applyFilteredItems(std::move(listing.filtered), preferredFocusURL, preservedSelection,
                           std::move(listing.filteredIndex));
    } else {
        // The query or sort changed during the read, so the worker's filtered list no longer fits
        // and is built again after the new files are stored.
        rebuildFilteredItems(preferredFocusURL, preservedSelection);
    }
}

void BrowseViewModel::openURL(const QUrl& url) {
    const QUrl path = BrowseFolderURL::standardized(url);
    const QFileInfo info(path.toLocalFile());
    if (info.exists() && info.isDir()) {
        openDirectory(path, std::nullopt, true);
        return;
    }
    if (info.exists()) {
        if (BrowseEngine::isSupportedImageFile(path)) {
            // A picture opens its parent folder with itself as the target, so finishOpening can
            // enter the viewer on it.
            openDirectory(BrowseFolderURL::parent(path), path, true);
        } else {
            showToast(L10n::text(QStringLiteral("不支持的文件格式：%1$@"), BrowseFolderURL::lastComponent(path)));
        }
        return;
    }
    showToast(L10n::text(QStringLiteral("路径不存在：%1$@"), BrowseFolderURL::lastComponent(path)));
}

// Unlike openURL, tests neither that the file exists nor its format. If the listing does not
// contain it, the folder opens in the grid.
void BrowseViewModel::openImageFile(const QUrl& url) {
    const QUrl file = BrowseFolderURL::standardized(url);
    openDirectory(BrowseFolderURL::parent(file), file, true);
}

void BrowseViewModel::openFolderOrImageDialog() {
    if (!openPanel) return;
    if (const std::optional<QUrl> chosen = openPanel(currentDirectoryURL_)) openURL(*chosen);
}

bool BrowseViewModel::canNavigateToParent() const {
    if (!currentDirectoryURL_) return false;
    // The top of the tree is recognised by its parent being the folder itself.
    return BrowseFolderURL::parent(*currentDirectoryURL_) != BrowseFolderURL::standardized(*currentDirectoryURL_);
}

void BrowseViewModel::navigateUpToParent() {
    if (!canNavigateToParent()) return;
    openDirectory(BrowseFolderURL::parent(*currentDirectoryURL_), std::nullopt, true);
}

// Climbs from the current folder for at most four crumbs, then reverses them so the outermost
// comes first. For /a/b/c/d/e the result is b, c, d, e. For /a/b it is the file system, a, b,
// because the climb stops where the parent equals the folder.
std::vector<BrowseViewModel::Breadcrumb> BrowseViewModel::breadcrumbComponents() const {
    std::vector<Breadcrumb> crumbs;
    if (!currentDirectoryURL_) return crumbs;
    QUrl cursor = BrowseFolderURL::standardized(*currentDirectoryURL_);
    for (int i = 0; i < 4; ++i) {
        const bool isRoot = cursor.toLocalFile() == QLatin1String("/");
        crumbs.push_back(
            {isRoot ? L10n::text(QStringLiteral("文件系统")) : BrowseFolderURL::lastComponent(cursor), cursor});
        const QUrl parent = BrowseFolderURL::parent(cursor);
        if (parent == cursor) break;
        cursor = parent;
    }
    std::reverse(crumbs.begin(), crumbs.end());
    return crumbs;
}

// A request during a listing is only remembered, and as a single flag, so a burst of watcher calls
// leads to one further listing. The refresh is not batched, which keeps the old list on show until
// the new one is complete.
void BrowseViewModel::refreshCurrentDirectory() {
    if (!currentDirectoryURL_) return;
    // Once the listing under way has landed, the folder is listed again.
    if (isListingFolder_) {
        refreshAfterListing_ = true;
        return;
    }
    listFolder(*currentDirectoryURL_, false,
               [this](FolderListing listing) { storeRefreshedListing(std::move(listing)); });
}

void BrowseViewModel::storeRefreshedListing(FolderListing listing) {
    // Remembered when the listing lands, not when it began, so focus and selection changes made
    // meanwhile count. It has to come before storeListing replaces the lists.
    const std::optional<QUrl> rememberedFocus = focusedURL_;
    const std::optional<BrowseFileItem> focused = focusedItem();
    const std::optional<QString> rememberedKey = focused ? std::optional(focused->cacheKey()) : std::nullopt;
    const QSet<QUrl> rememberedSelection = selectedURLs_;
    storeListing(std::move(listing), rememberedFocus, rememberedSelection);

    if (isViewingSingleImage()) {
        const std::optional<BrowseFileItem> now = focusedItem();
        // No listed picture has the focus any more, so the viewer has nothing to show and gives
        // way to the grid.
        if (!now) {
            setIsFullscreenPresented(false);
            setDisplayMode(BrowseDisplayMode::grid);
            setSubsetURLs(std::nullopt);
            setViewerFullSize(std::nullopt);
            setViewerImage(std::nullopt);
            setViewerAnimatedImage(nullptr);
            return;
        }
        const bool changedOnDisk = !rememberedKey || *rememberedKey != now->cacheKey();
        // A picture whose key is unchanged is loaded again only if nothing is shown and nothing is
        // loading, so changes to other files do not disturb the viewer.
        if (changedOnDisk || (!viewer_.image && !viewer_.isLoadingImage)) loadViewerContent(*now, std::nullopt);
        return;
    }
    if (isShowingInfoHUD_) refreshMetadataForFocusedItem();
}

// Puts the folder first and drops its older entry: with A, B, C, opening B gives B, A, C. Past
// maxRecentFolders the oldest entries fall off the end.
void BrowseViewModel::pushRecentDirectory(const QUrl& folder) {
    QList<QUrl> recents{folder};
    for (const QUrl& url : recentDirectories_) {
        if (url != folder) recents.append(url);
    }
    if (recents.size() > maxRecentFolders) recents.resize(maxRecentFolders);
    setRecentDirectories(recents);
    if (environment_.settings) BrowsePreferencesStore::saveRecentFolders(*environment_.settings, recentDirectories_);
}

void BrowseViewModel::removeRecentDirectory(const QUrl& url) {
    recentDirectories_.removeAll(url);
    // The list was edited in place without its setter, so observers have to be told here. The
    // change holds for this run even when preferences are not saved.
    notify(Field::recentDirectories);
    if (persistPreferences_ && environment_.settings) {
        BrowsePreferencesStore::saveRecentFolders(*environment_.settings, recentDirectories_);
    }
}

void BrowseViewModel::startWatchingCurrentDirectory() {
    if (!currentDirectoryURL_) {
        directoryWatcher_->stop();
        return;
    }
    // The watcher calls on the main thread and never after it is stopped or destroyed with us.
    directoryWatcher_->watch(currentDirectoryURL_->toLocalFile(), [this] { refreshCurrentDirectory(); });
}

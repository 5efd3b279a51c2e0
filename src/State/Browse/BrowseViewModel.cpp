/*
 * Holds the browser's state and lets it react to its own changes. The setters generated from the
 * field lists store a value, drop the caches derived from it, emit changed and then run observe(),
 * which saves preferences and starts follow-up work such as sorting again. A new query or order
 * filters and sorts the list, at once or on a worker, and ends in applyFilteredItems(), which fits
 * selection, subset and focus to the result. Code that changes a member in place has to notify by
 * itself.
 */
#include "State/Browse/BrowseViewModel.h"

#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "Models/ExactEquality.h"
#include "Platform/Desktop/DirectoryWatcher.h"
#include "Platform/Desktop/MemoryPressureWatcher.h"
#include "Platform/Desktop/TimerSource.h"
#include "State/Browse/BrowsePreferencesStore.h"
#include "State/Browse/BrowseViewModelTasks.h"
#include "State/ThumbnailLoader.h"

#include <cmath>

namespace {

constexpr int toastMilliseconds = 2400;

// The plain overloads below win over this template for their types, because C++ prefers a
// non-template function when both match equally well.
template <typename T>
bool same(const T& a, const T& b) {
    return ExactEquality::same(a, b);
}

// Two bitmaps are the same object when they share their pixels.
bool same(const std::optional<QImage>& a, const std::optional<QImage>& b) {
    // Comparing keys avoids walking the pixels; a deep copy has its own key and so counts as a
    // change.
    return a.has_value() == b.has_value() && (!a || a->cacheKey() == b->cacheKey());
}

// The animation and the pixel size have no equality: every store notifies.
bool same(const BrowseAnimation&, const BrowseAnimation&) { return false; }

}  // namespace

// A store through a setter: notify only a change, and let the model follow it.
#define BROWSE_STORE(type, name, setter, storage)                                                    \
    void BrowseViewModel::setter(type value) {                                                       \
        const bool differs = (Field::name == Field::focusedItemDimensions) || !same(storage, value); \
        storage = std::move(value);                                                                  \
        if (differs) forgetDerived(Field::name);                                                     \
        if (differs) notify(Field::name);                                                            \
        observe(Field::name, differs);                                                               \
    }
// The fourth column differs between the lists: here it is the initial value, unused by the setter,
// while the viewer list gives a path inside viewer_, so setZoomScale writes viewer_.zoom.scale.
#define BROWSE_FIELD_SETTER(type, name, setter, initial) BROWSE_STORE(type, name, setter, name##_)
#define BROWSE_VIEWER_SETTER(type, name, setter, member) BROWSE_STORE(type, name, setter, viewer_.member)
BROWSE_FIELDS(BROWSE_FIELD_SETTER)
BROWSE_VIEWER_FIELDS(BROWSE_VIEWER_SETTER)
#undef BROWSE_VIEWER_SETTER
#undef BROWSE_FIELD_SETTER
#undef BROWSE_STORE

BrowseViewModel::BrowseViewModel(BrowseEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      timers_(environment_.timers ? *environment_.timers : TimerSource::system()),
      directoryWatcher_(std::make_unique<DirectoryWatcher>(timers_)),
      tasks_(std::make_unique<Tasks>()),
      thumbnails_(new ThumbnailLoader(this)),
      slideshowTimer_(timers_.makeTimer(true, [this] { slideshowTick(); })) {
    // Stored values are read without running their observers.
    if (const SettingsFile* settings = environment_.settings.get()) {
        // The setters would write a differing value straight back to the file and, for the sort
        // fields, start a sort, so the members are assigned directly.
        showFilmstripInViewer_ = BrowsePreferencesStore::loadShowFilmstrip(*settings);
        sortField_ = BrowsePreferencesStore::loadSortField(*settings);
        sortOrder_ = BrowsePreferencesStore::loadSortOrder(*settings);
        thumbnailSize_ = BrowsePreferencesStore::loadThumbnailSize(*settings);
        viewer_.slideshowInterval = BrowsePreferencesStore::loadSlideshowInterval(*settings);
    }
    setFavoriteFolders(BrowseEngine::defaultFavoriteFolders(
        environment_.screenshotsFolder ? environment_.screenshotsFolder() : QString()));
    if (const SettingsFile* settings = environment_.settings.get()) {
        setRecentDirectories(BrowsePreferencesStore::loadRecentFolders(*settings));
    }
    // Decoded pictures are the first memory to give back when the system runs short.
    auto* memory = new MemoryPressureWatcher(this);
    // The picture on show survives this, since viewer_ holds its own reference to the pixels.
    connect(memory, &MemoryPressureWatcher::pressure, this, [] { BrowseImageCache::shared().removeAll(); });
    connect(this, &BrowseViewModel::changed, this, [this](Field field) {
        // Connected in the constructor, this slot runs before those that views attach later.
        if (field == Field::zoomScale || field == Field::isFitToWindow) {
            loadWholePictureIfZoomedPast();
        }
    });
}

BrowseViewModel::~BrowseViewModel() {
    // Background work may still run; its results find no one (the flags say cancelled).
    tasks_->cancelAll();
    directoryWatcher_->stop();
}

// Grid and viewer each remember their own visibility, shown and hidden at first. A change of
// displayMode can therefore change this answer while neither sidebar field notifies.
bool BrowseViewModel::isSidebarVisible() const {
    return displayMode_ == BrowseDisplayMode::viewer ? isSidebarVisibleInViewer_ : isSidebarVisibleInGrid_;
}

void BrowseViewModel::setIsSidebarVisible(bool visible) {
    if (displayMode_ == BrowseDisplayMode::viewer) {
        setIsSidebarVisibleInViewer(visible);
    } else {
        setIsSidebarVisibleInGrid(visible);
    }
}

void BrowseViewModel::showToast(const QString& message) {
    setToastMessage(message);
    // Never cancelled: only a still-equal message is cleared, so a newer text outlives this timer.
    timers_.singleShot(std::chrono::milliseconds(toastMilliseconds), this, [this, message] {
        // With text A shown at 0 ms and B at 1000 ms, the timer at 2400 ms finds B and leaves it;
        // B goes at 3400 ms.
        if (toastMessage_ == message) setToastMessage(std::nullopt);
    });
}

void BrowseViewModel::observe(Field field, bool changed) {
    // Null when there is no settings file or persistence is switched off, so each save below tests
    // it.
    SettingsFile* settings = persistPreferences_ ? environment_.settings.get() : nullptr;
    switch (field) {
    case Field::displayMode:
        // Listeners have already heard of the grid mode by now and may still have seen the old
        // rotation and selection; these resets send their own signals when they change something.
        if (changed && displayMode_ == BrowseDisplayMode::grid) {
            stopSlideshow();
            setViewerQuarterTurns(0);
            setViewerSelectionRect(std::nullopt);
        }
        return;
    case Field::isShowingInfoHUD:
        // Not tied to `changed`: storing true again asks once more while the metadata is still
        // missing.
        if (isShowingInfoHUD_ && !viewer_.metadata) refreshMetadataForFocusedItem();
        return;
    case Field::showFilmstripInViewer:
        if (changed && settings) BrowsePreferencesStore::saveShowFilmstrip(*settings, showFilmstripInViewer_);
        return;
    case Field::sortField:
        if (!changed) return;
        if (settings) BrowsePreferencesStore::saveSortField(*settings, sortField_);
        resortFilteredItems();
        return;
    case Field::sortOrder:
        if (!changed) return;
        if (settings) BrowsePreferencesStore::saveSortOrder(*settings, sortOrder_);
        resortFilteredItems();
        return;
    case Field::thumbnailSize: onThumbnailSizeStored(); return;
    case Field::searchQuery:
        if (changed) resortFilteredItems();
        return;
    case Field::focusedURL:
        if (changed) refreshFocusedDimensionsIfNeeded();
        return;
    case Field::slideshowInterval:
        if (!changed) return;
        if (settings) BrowsePreferencesStore::saveSlideshowInterval(*settings, viewer_.slideshowInterval);
        if (viewer_.isSlideshowPlaying) restartSlideshowTimer();
        return;
    default: return;
    }
}

void BrowseViewModel::onThumbnailSizeStored() {
    // A stored 350 gives 300 here, differs by 50 and is stored again as 300; the second pass finds
    // no difference and saves. Listeners hear both values. A deviation of up to 0.01 stays in
    // memory, but the clamped value goes to the file, which also ends the recursion.
    const double clamped =
        BrowsePreferencesStore::clampPreferringNumber(thumbnailSize_, minThumbnailSize, maxThumbnailSize);
    // NaN fails the comparison too, so it is pulled back to the lower bound.
    if (!(std::abs(clamped - thumbnailSize_) <= 0.01)) {
        setThumbnailSize(clamped);  // runs this observer again
        return;
    }
    if (persistPreferences_ && environment_.settings) {
        BrowsePreferencesStore::saveThumbnailSize(*environment_.settings, clamped);
    }
}

void BrowseViewModel::rebuildFilteredItems(const std::optional<QUrl>& preferredFocusURL,
                                           const std::optional<QSet<QUrl>>& preservedSelection) {
    // Filtering comes first so that only matches are sorted. No index is passed, so
    // filteredIndex() builds it on demand.
    applyFilteredItems(
        BrowseEngine::sortItems(BrowseEngine::filterItems(allItems_, searchQuery_), sortField_, sortOrder_),
        preferredFocusURL, preservedSelection);
}

void BrowseViewModel::resortFilteredItems() {
    // A listing under way sorts with the newest query and order when it lands.
    if (isListingFolder_) return;
    // An older sort has to be dropped first, or it could land later and bring back the list of the
    // previous query. Its completion will then not run, so the busy state is cleared here.
    Tasks::cancel(tasks_->sorting);
    setIsSortingItems(false);
    // A list of exactly 2000 files is still sorted at once; 2001 go to the worker, and the old
    // list stays on show until the result lands.
    if (allItems_.size() <= sortedAtOnceLimit) {
        rebuildFilteredItems(std::nullopt, std::nullopt);
        return;
    }
    tasks_->sorting = Tasks::fresh();
    setIsSortingItems(true);
    // The worker has its own copies of the items, query and order, so later changes on the main
    // thread cannot reach it. The index is built there too, sparing the main thread a walk over a
    // long list.
    BackgroundWork::run(
        this, tasks_->listing, tasks_->sorting,
        [items = allItems_, query = searchQuery_, field = sortField_, order = sortOrder_] {
        BrowseItems sorted = BrowseEngine::sortItems(BrowseEngine::filterItems(items, query), field, order);
        QHash<QUrl, int> index = indexByURL(sorted);
        return std::pair(std::move(sorted), std::move(index));
        },
        [this](std::pair<BrowseItems, QHash<QUrl, int>> sorted) {
        setIsSortingItems(false);
        applyFilteredItems(std::move(sorted.first), std::nullopt, std::nullopt, std::move(sorted.second));
    });
}

void BrowseViewModel::forgetDerived(Field field) {
    // The index depends on the list alone, the subset's items on both the list and the subset.
    if (field == Field::filteredItems) filteredIndex_.reset();
    if (field == Field::filteredItems || field == Field::subsetURLs) subsetItems_.reset();
}

QHash<QUrl, int> BrowseViewModel::indexByURL(const BrowseItems& items) {
    QHash<QUrl, int> index;
    index.reserve(qsizetype(items.size()));
    // A URL occurring twice keeps its last position, because insert() overwrites.
    for (std::size_t i = 0; i < items.size(); ++i) index.insert(items[i].url, int(i));
    return index;
}

// The reference is good only until forgetDerived() drops the index, so don't hold it across a
// change of the filtered list.
const QHash<QUrl, int>& BrowseViewModel::filteredIndex() const {
    if (!filteredIndex_) filteredIndex_ = indexByURL(filteredItems_);
    return *filteredIndex_;
}

void BrowseViewModel::applyFilteredItems(BrowseItems items, const std::optional<QUrl>& preferredFocusURL,
                                         const std::optional<QSet<QUrl>>& preservedSelection,
                                         std::optional<QHash<QUrl, int>> index) {
    // Stored like setFilteredItems, with the index made beside the list when there is one.
    const bool differs = !same(filteredItems_, items);
    filteredItems_ = std::move(items);
    if (differs) {
        forgetDerived(Field::filteredItems);
        // An index whose size differs from the list's is ignored, and filteredIndex() makes a new
        // one. When the list is unchanged, the existing index stays.
        if (index && index->size() == qsizetype(filteredItems_.size())) filteredIndex_ = std::move(*index);
        notify(Field::filteredItems);
    }
    observe(Field::filteredItems, differs);
    // None of the fields stored below resets the index, so this reference holds through them; a
    // slot they trigger must not replace the list.
    const QHash<QUrl, int>& visible = filteredIndex();

    QSet<QUrl> kept;
    // A given selection replaces the current one even when it is empty; either way, files no
    // longer visible drop out.
    for (const QUrl& url : preservedSelection ? *preservedSelection : selectedURLs_) {
        if (visible.contains(url)) kept.insert(url);
    }
    setSelectedURLs(kept);

    if (subsetURLs_) {
        QList<QUrl> subset;
        for (const QUrl& url : *subsetURLs_) {
            if (visible.contains(url)) subset.append(url);
        }
        // Fewer than two remaining files lift the restriction: if a filter hides two of three
        // picks, the viewer goes back to the whole visible list.
        setSubsetURLs(subset.size() < 2 ? std::nullopt : std::optional<QList<QUrl>>(subset));
    }

    // Focus falls to the preferred file, then the current one, then the first in the list; a
    // candidate that is not visible is passed over.
    if (preferredFocusURL && visible.contains(*preferredFocusURL)) {
        setFocusedURL(*preferredFocusURL);
        seedSelection(*preferredFocusURL);
    } else if (focusedURL_ && visible.contains(*focusedURL_)) {
        seedSelection(*focusedURL_);
    } else if (!filteredItems_.empty()) {
        const QUrl first = filteredItems_.front().url;
        setFocusedURL(first);
        seedSelection(first);
    } else {
        setFocusedURL(std::nullopt);
        selectedURLs_.clear();
        notify(Field::selectedURLs);
    }
}

void BrowseViewModel::seedSelection(const QUrl& url) {
    // An existing selection is never replaced here, and in the viewer or full screen the focus
    // moves without selecting anything.
    if (!selectedURLs_.isEmpty() || isFullscreenPresented_ || displayMode_ == BrowseDisplayMode::viewer) return;
    setSelectedURLs({url});
}

// Unlike seedSelection(), this replaces whatever was selected and moves the anchor along.
void BrowseViewModel::selectAlone(const QUrl& url) {
    setSelectedURLs({url});
    setSelectionAnchorURL(url);
}

// Changing the set in place avoids copying and comparing it. The signal is sent even when the URL
// was already there, and observe() is skipped, which has no case for this field.
void BrowseViewModel::insertSelected(const QUrl& url) {
    selectedURLs_.insert(url);
    notify(Field::selectedURLs);
}

void BrowseViewModel::removeSelected(const QUrl& url) {
    selectedURLs_.remove(url);
    notify(Field::selectedURLs);
}

void BrowseViewModel::toggleSidebar() { setIsSidebarVisible(!isSidebarVisible()); }

void BrowseViewModel::toggleInfoHUD() { setIsShowingInfoHUD(!isShowingInfoHUD_); }

void BrowseViewModel::toggleFilmstrip() { setShowFilmstripInViewer(!showFilmstripInViewer_); }

// A counter rather than a flag: each request differs from the last, so the setter notifies even
// when the field is asked for twice running.
void BrowseViewModel::requestFocusSearchField() { setSearchFocusToken(searchFocusToken_ + 1); }

// The selection model of BrowseViewModel: focus, range, toggles, marquee, picks.
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"

#include <algorithm>

namespace {

// Keeps the focus, the selected set, the range anchor and the grid's multi-select state in step
// for clicks, checkboxes, marquee, keyboard and viewer picks. State is held as URLs, and
// filteredIndex() turns them into places in filteredItems_, so a URL that is filtered out is
// simply not found. The viewer steps through activeViewerItems, which falls back to the filtered
// list when no subset applies.
std::optional<int> indexOf(const BrowseItems& items, const std::optional<QUrl>& url) {
    if (!url) return std::nullopt;
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const BrowseFileItem& item) { return item.url == *url; });
    if (found == items.end()) return std::nullopt;
    return int(found - items.begin());
}

}  // namespace

// Empty also when focusedURL_ is set but the current filter leaves that file out.
std::optional<BrowseFileItem> BrowseViewModel::focusedItem() const {
    const std::optional<int> index = focusedIndex();
    if (!index) return std::nullopt;
    return filteredItems_[std::size_t(*index)];
}

std::optional<int> BrowseViewModel::focusedIndex() const {
    if (!focusedURL_) return std::nullopt;
    const auto found = filteredIndex().constFind(*focusedURL_);
    if (found == filteredIndex().cend()) return std::nullopt;
    return *found;
}

// The subset's items are built on first use, in the subset's own order, without those no longer
// listed. They are kept as copies, so subsetItems_ has to be dropped whenever the subset or the
// filtered list changes.
const BrowseItems& BrowseViewModel::activeViewerItems() const {
    if (!subsetURLs_) return filteredItems_;
    if (!subsetItems_) {
        BrowseItems items;
        for (const QUrl& url : *subsetURLs_) {
            const auto found = filteredIndex().constFind(url);
            if (found != filteredIndex().cend()) items.push_back(filteredItems_[std::size_t(*found)]);
        }
        subsetItems_ = std::move(items);
    }
    return subsetItems_->empty() ? filteredItems_ : *subsetItems_;
}

std::optional<int> BrowseViewModel::activeViewerFocusedIndex() const {
    const BrowseItems& items = activeViewerItems();
    // Comparing addresses tells whether the filtered list itself was returned. Its index then
    // answers without a search.
    if (&items == &filteredItems_) return focusedIndex();
    return indexOf(items, focusedURL_);
}

bool BrowseViewModel::isViewingSubset() const {
    return subsetURLs_ && subsetURLs_->size() >= 2 && activeViewerItems().size() > 1;
}

// Being selected is not enough, since finishOpening also selects the picture it opens.
bool BrowseViewModel::isFocusedItemPicked() const {
    return hasExplicitViewerPicks_ && focusedURL_ && selectedURLs_.contains(*focusedURL_);
}

BrowseItems BrowseViewModel::orderedSelectedItems() const {
    // By the index: a selection costs its own size, not the folder's.
    std::vector<int> positions;
    positions.reserve(std::size_t(selectedURLs_.size()));
    for (const QUrl& url : selectedURLs_) {
        const auto found = filteredIndex().constFind(url);
        if (found != filteredIndex().cend()) positions.push_back(*found);
    }
    // The set has no order of its own. Sorting the places restores list order: 7, 2, 5 becomes 2,
    // 5, 7.
    std::sort(positions.begin(), positions.end());
    BrowseItems items;
    items.reserve(positions.size());
    for (const int position : positions) items.push_back(filteredItems_[std::size_t(position)]);
    // With nothing selected in the list, the focused picture stands in.
    if (items.empty()) {
        if (std::optional<BrowseFileItem> focused = focusedItem()) items.push_back(std::move(*focused));
    }
    return items;
}

// After an unselect the focus goes to the first remaining selected file in list order, so the
// outcome does not depend on the set's order.
static std::optional<QUrl> firstSelectedInOrder(const BrowseItems& items, const QSet<QUrl>& selected) {
    for (const BrowseFileItem& item : items) {
        if (selected.contains(item.url)) return item.url;
    }
    return std::nullopt;
}

void BrowseViewModel::selectItem(const BrowseFileItem& item, bool extending, bool toggling) {
    const auto at = [this](const std::optional<QUrl>& url) -> std::optional<int> {
        if (!url) return std::nullopt;
        const auto found = filteredIndex().constFind(*url);
        return found == filteredIndex().cend() ? std::nullopt : std::optional<int>(*found);
    };
    const std::optional<int> anchor = at(selectionAnchorURL_);
    const std::optional<int> target = at(item.url);
    // Needs both ends in the filtered list; otherwise the call falls through to a toggle or a
    // plain selection. The anchor stays put: from anchor 5, a target of 2 selects 2 to 5, and a
    // following target of 8 selects 5 to 8 in its place.
    if (extending && anchor && target) {
        QSet<QUrl> range;
        for (int i = std::min(*anchor, *target); i <= std::max(*anchor, *target); ++i) {
            range.insert(filteredItems_[std::size_t(i)].url);
        }
        setSelectedURLs(range);
        setFocusedURL(item.url);
        setIsGridMultiSelectActive(selectedURLs_.size() > 1);
    } else if (toggling) {
        if (selectedURLs_.contains(item.url)) {
            removeSelected(item.url);
            if (focusedURL_ == item.url) setFocusedURL(firstSelectedInOrder(filteredItems_, selectedURLs_));
        } else {
            insertSelected(item.url);
            setFocusedURL(item.url);
            setSelectionAnchorURL(item.url);
        }
        setIsGridMultiSelectActive(!selectedURLs_.isEmpty());
    } else {
        setSelectedURLs({item.url});
        setFocusedURL(item.url);
        setSelectionAnchorURL(item.url);
        setIsGridMultiSelectActive(false);
    }
    if (isViewingSingleImage()) {
        loadViewerContent(item, std::nullopt);
    } else if (isShowingInfoHUD_) {
        refreshMetadataForFocusedItem();
    }
}

void BrowseViewModel::toggleCheckboxSelection(const BrowseFileItem& item) {
    if (selectedURLs_.contains(item.url)) {
        removeSelected(item.url);
        if (focusedURL_ == item.url) {
            // Unlike the toggle in selectItem, unchecking the last file leaves the focus where it
            // is.
            if (const std::optional<QUrl> next = firstSelectedInOrder(filteredItems_, selectedURLs_))
                setFocusedURL(next);
        }
    } else {
        insertSelected(item.url);
        setFocusedURL(item.url);
        setSelectionAnchorURL(item.url);
    }
    setIsGridMultiSelectActive(!selectedURLs_.isEmpty());
    if (isShowingInfoHUD_) refreshMetadataForFocusedItem();
}

void BrowseViewModel::applyMarqueeSelection(const QSet<QUrl>& hitURLs, bool additive, const QSet<QUrl>& baseline) {
    // Joined with the baseline, not with the current selection, so files drop out again when the
    // marquee shrinks away from them.
    const QSet<QUrl> selection = additive ? (QSet<QUrl>(baseline).unite(hitURLs)) : hitURLs;
    setSelectedURLs(selection);
    setIsGridMultiSelectActive(selection.size() > 1);
    const auto firstHit = std::find_if(filteredItems_.begin(), filteredItems_.end(),
                                       [&](const BrowseFileItem& item) { return hitURLs.contains(item.url); });
    if (firstHit != filteredItems_.end()) {
        // A focus that is still selected stays, so it does not jump while the marquee grows.
        if (focusedURL_ && selection.contains(*focusedURL_)) return;
        const QUrl url = firstHit->url;
        setFocusedURL(url);
        setSelectionAnchorURL(url);
        return;
    }
    // Reached when no listed file was hit. The focus is kept if a baseline selection remains.
    if (selection.isEmpty()) setFocusedURL(std::nullopt);
}

void BrowseViewModel::extendSelectionByOffset(int offset) {
    if (filteredItems_.empty()) return;
    // Without a listed focus, the movement starts from the first picture.
    const int current = focusedIndex().value_or(0);
    // Set before the move, so that this step and later ones extend from the starting picture.
    if (!selectionAnchorURL_) setSelectionAnchorURL(filteredItems_[std::size_t(current)].url);
    // Stops at the ends: with 10 pictures, a step of 5 from place 8 lands on 9.
    const int target = std::clamp(current + offset, 0, int(filteredItems_.size()) - 1);
    selectItem(filteredItems_[std::size_t(target)], true, false);
}

void BrowseViewModel::togglePickFocusedItem() {
    std::optional<BrowseFileItem> item = focusedItem();
    if (!item && !filteredItems_.empty()) item = filteredItems_.front();
    if (!item) return;
    if (!focusedURL_) setFocusedURL(item->url);
    // Counts when called, so the messages below give the number after the change.
    const auto count = [this] { return QString::number(selectedURLs_.size()); };
    if (isViewingSingleImage()) {
        // The first pick replaces the selection, because what was selected until now was not
        // picked by hand. Later picks add to it or remove from it.
        if (!hasExplicitViewerPicks_) {
            setHasExplicitViewerPicks(true);
            setSelectedURLs({item->url});
            showToast(L10n::text(QStringLiteral("已勾选「%1$@」(共 %2$@ 张)"), item->name, count()));
        } else if (selectedURLs_.contains(item->url)) {
            removeSelected(item->url);
            showToast(L10n::text(QStringLiteral("已取消勾选「%1$@」(剩余 %2$@ 张)"), item->name, count()));
        } else {
            insertSelected(item->url);
            showToast(L10n::text(QStringLiteral("已勾选「%1$@」(共 %2$@ 张)"), item->name, count()));
        }
        return;
    }
    if (!isGridMultiSelectActive_) {
        setIsGridMultiSelectActive(true);
        selectAlone(item->url);
        showToast(L10n::text(QStringLiteral("已选中「%1$@」(共 1 张 · HJKL/方向键继续挑图)"), item->name));
    } else if (!selectedURLs_.contains(item->url)) {
        insertSelected(item->url);
        setSelectionAnchorURL(item->url);
        showToast(L10n::text(QStringLiteral("已选中「%1$@」(共 %2$@ 张)"), item->name, count()));
    } else {
        removeSelected(item->url);
        // Removing the last pick ends multi-select, so the next pick starts a new selection
        // through selectAlone.
        if (selectedURLs_.isEmpty()) setIsGridMultiSelectActive(false);
        showToast(L10n::text(QStringLiteral("已取消选中「%1$@」(剩余 %2$@ 张)"), item->name, count()));
    }
}

void BrowseViewModel::selectAll() {
    if (filteredItems_.empty()) return;
    QSet<QUrl> all;
    for (const BrowseFileItem& item : filteredItems_) all.insert(item.url);
    setSelectedURLs(all);
    // A single picture does not count as a multi-selection.
    setIsGridMultiSelectActive(filteredItems_.size() > 1);
    if (!focusedURL_) {
        setFocusedURL(filteredItems_.front().url);
        setSelectionAnchorURL(filteredItems_.front().url);
    }
}

// The focus is left alone. The set is cleared in place, so its observers are notified here.
void BrowseViewModel::clearSelection() {
    selectedURLs_.clear();
    notify(Field::selectedURLs);
    setSelectionAnchorURL(std::nullopt);
    setIsGridMultiSelectActive(false);
}

// Viewer and full-screen modes, navigation, preloading and viewer content loading of BrowseViewModel.
#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "Engine/VectorPreview.h"
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Browse/BrowseViewModelTasks.h"

#include <QFileInfo>

namespace {

// Goes by the suffix alone, lower-cased, so "Scan.PDF" counts as a PDF; the file itself is not
// opened.
bool isPdf(const QUrl& url) { return QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("pdf"); }

// What decodeForStage's worker hands back. Both parts are empty when the read failed or the load
// was cancelled before it began; animation is filled only after a picture was read.
struct DecodedPicture {
    std::optional<BrowseEngine::ViewerPicture> picture;
    std::optional<BrowseAnimatedImage> animation;
};

}  // namespace

// MARK: - Modes

std::optional<BrowseFileItem> BrowseViewModel::enterSubsetIfPicked() {
    // Walks filteredItems_ rather than the selection set, so the subset keeps the order of the
    // list, and a picked file that the filter hides drops out.
    BrowseItems selected;
    for (const BrowseFileItem& candidate : filteredItems_) {
        if (selectedURLs_.contains(candidate.url)) selected.push_back(candidate);
    }
    // Fewer than two visible picks make no subset, and no state has changed yet: three picks with
    // two filtered away return nullopt here, and the callers fall back to a single item.
    if (selected.size() < 2) return std::nullopt;
    QList<QUrl> subset;
    for (const BrowseFileItem& picked : selected) subset.append(picked.url);
    setSubsetURLs(subset);
    setHasExplicitViewerPicks(true);
    // The viewer opens on the focused item if it is among the picks, otherwise on the first pick
    // in list order.
    const auto focused = std::find_if(selected.begin(), selected.end(),
                                      [&](const BrowseFileItem& picked) { return picked.url == focusedURL_; });
    return focused != selected.end() ? *focused : selected.front();
}

// An item passed in skips the picks altogether. Without one the order is: a subset of picks, the
// focused item, the first filtered item; with none of these the mode stays as it is.
void BrowseViewModel::enterViewer(const std::optional<BrowseFileItem>& item) {
    std::optional<BrowseFileItem> target = item ? std::nullopt : enterSubsetIfPicked();
    if (target) {
        setFocusedURL(target->url);
    } else {
        target = item ? item : focusedItem();
        if (!target && !filteredItems_.empty()) target = filteredItems_.front();
        if (!target) return;
        // A single start item takes back what an earlier subset left behind. The cleared picks
        // flag also lets navigateByOffset move the selection along with the focus.
        setSubsetURLs(std::nullopt);
        setHasExplicitViewerPicks(false);
        selectAlone(target->url);
        setFocusedURL(target->url);
    }
    setIsSidebarVisibleInViewer(false);
    setDisplayMode(BrowseDisplayMode::viewer);
    loadViewerContent(*target, std::nullopt);
}

void BrowseViewModel::enterFullscreen(const std::optional<BrowseFileItem>& item) {
    // The empty check is also what makes front() valid further down.
    if (filteredItems_.empty() || isFullscreenPresented_) return;
    // Recorded before any other change, because exitFullscreen later decides by it whether to go
    // back to the viewer or through gridReturn.
    setReturnModeBeforeFullscreen(displayMode_);
    std::optional<BrowseFileItem> target = item ? std::nullopt : enterSubsetIfPicked();
    if (!target) {
        target = item ? item : focusedItem();
        if (!target) target = filteredItems_.front();
        // Entered from the viewer, subset, picks and selection stay as they are.
        if (displayMode_ == BrowseDisplayMode::grid) {
            setSubsetURLs(std::nullopt);
            setHasExplicitViewerPicks(false);
            selectAlone(target->url);
        }
    }
    setFocusedURL(target->url);
    setIsFullscreenPresented(true);
    // loadViewerContent would reset zoom, rotation and the PDF page. A picture that the viewer
    // already shows, or is still loading, is therefore kept, and just its neighbours are fetched.
    if (returnModeBeforeFullscreen_ == BrowseDisplayMode::viewer && (viewer_.image || viewer_.isLoadingImage)) {
        preloadAdjacentViewerImages();
    } else {
        loadViewerContent(*target, std::nullopt);
    }
}

// Shared way back for exitViewerToGrid and exitFullscreen: the subset is dissolved, the selection
// is settled, and then rotation, marquee and animation are cleared so that none of them carries
// over to the next picture.
void BrowseViewModel::gridReturn() {
    setSubsetURLs(std::nullopt);
    // Picks that made up the subset return as a grid multi-selection; otherwise the last focused
    // item becomes the sole selection. This has to be decided before the flag is cleared below.
    if (hasExplicitViewerPicks_ && !selectedURLs_.isEmpty()) {
        setIsGridMultiSelectActive(true);
    } else if (focusedURL_) {
        selectAlone(*focusedURL_);
        setIsGridMultiSelectActive(false);
    }
    setHasExplicitViewerPicks(false);
    setDisplayMode(BrowseDisplayMode::grid);
    resetPDFToCoverInGrid();
    setViewerQuarterTurns(0);
    setViewerSelectionRect(std::nullopt);
    setViewerAnimatedImage(nullptr);
}

void BrowseViewModel::exitViewerToGrid() {
    if (displayMode_ != BrowseDisplayMode::viewer) return;
    stopSlideshow();
    gridReturn();
}

void BrowseViewModel::exitFullscreen() {
    if (!isFullscreenPresented_) return;
    stopSlideshow();
    setIsFullscreenPresented(false);
    if (returnModeBeforeFullscreen_ == BrowseDisplayMode::viewer) {
        setDisplayMode(BrowseDisplayMode::viewer);
        const std::optional<BrowseFileItem> focused = focusedItem();
        // Content is loaded only when the stage is empty and nothing is on its way, since a reload
        // would throw away the zoom and rotation set in full screen.
        if (focused && !viewer_.image && !viewer_.isLoadingImage) loadViewerContent(*focused, std::nullopt);
        return;
    }
    gridReturn();
}

// Unlike exitFullscreen this ignores the recorded return mode: full screen entered from the grid
// ends in the viewer as well, and subset, picks and the loaded picture stay untouched.
void BrowseViewModel::exitFullscreenIntoViewerPreservingSelection() {
    if (!isFullscreenPresented_) return;
    stopSlideshow();
    setIsFullscreenPresented(false);
    setIsSidebarVisibleInViewer(false);
    setDisplayMode(BrowseDisplayMode::viewer);
}

void BrowseViewModel::toggleGridAndViewer() {
    // Full screen is asked first because displayMode_ keeps its value underneath it and may still
    // say viewer.
    if (isFullscreenPresented_) {
        exitFullscreen();
    } else if (displayMode_ == BrowseDisplayMode::viewer) {
        exitViewerToGrid();
    } else {
        enterViewer();
    }
}

void BrowseViewModel::toggleFullscreen() {
    if (isFullscreenPresented_) {
        exitFullscreen();
    } else {
        enterFullscreen();
    }
}

// Puts a PDF left at, say, page 5 back to page 1 with an unknown page count, so that the size and
// metadata shown in the grid describe its first page. Other file types return at once.
void BrowseViewModel::resetPDFToCoverInGrid() {
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused || focused->fileExtension != QLatin1String("pdf")) return;
    // The focus does not move here, so a page still rendering would pass the URL check in its
    // callback; the cancelled flag is what marks it as unwanted.
    Tasks::cancel(tasks_->viewerLoad);
    setPdfPageNumber(1);
    setPdfPageCount(0);
    setViewerFullSize(std::nullopt);
    setViewerImage(std::nullopt);
    setIsLoadingViewerImage(false);
    // The dimensions still belong to the page rendered last, so they are determined anew for the
    // first page.
    refreshFocusedDimensionsIfNeeded();
    if (isShowingInfoHUD_) refreshMetadataForFocusedItem();
}

// MARK: - Navigation

void BrowseViewModel::navigateByOffset(int offset, bool wrap) {
    // The viewer steps through its own active list with its own index, the grid through the
    // filtered list; items and index must come from the same pair.
    const bool viewer = isViewingSingleImage();
    const BrowseItems& items = viewer ? activeViewerItems() : filteredItems_;
    if (items.empty()) return;
    const int count = int(items.size());
    // An item that is not found counts as position 0.
    const int current = (viewer ? activeViewerFocusedIndex() : focusedIndex()).value_or(0);
    int position = current + offset;
    // The remainder keeps the sign in C++, hence the second one. With 5 items, 4 + 1 gives 0, and
    // 0 - 1 gives -1, then 4. Without wrap, 5 is clamped to 4 and the step ends below as no move.
    position = wrap ? ((position % count) + count) % count : std::clamp(position, 0, count - 1);
    // At the end of the list nothing is reloaded, so zoom and rotation survive. With no focus yet
    // the step goes on, which lets a move that stays at position 0 focus the first item.
    if (position == current && focusedURL_) return;
    // Copied out of the list, so the steps below do not depend on what the setters do to it.
    const BrowseFileItem item = items[std::size_t(position)];
    setFocusedURL(item.url);
    if (viewer) {
        // With explicit picks the selection is the subset itself and must survive the walk through
        // it: gridReturn turns it back into a multi-selection.
        if (!hasExplicitViewerPicks_) selectAlone(item.url);
        loadViewerContent(item, std::nullopt);
        return;
    }
    if (!isGridMultiSelectActive_) selectAlone(item.url);
    if (isShowingInfoHUD_) refreshMetadataForFocusedItem();
}

// In the viewer the target is loaded even if it is already on the stage, which resets its zoom and
// rotation; there is no check for an unchanged position as in navigateByOffset.
void BrowseViewModel::jumpTo(bool last) {
    if (isViewingSingleImage()) {
        const BrowseItems& items = activeViewerItems();
        if (items.empty()) return;
        const BrowseFileItem item = last ? items.back() : items.front();
        setFocusedURL(item.url);
        if (!hasExplicitViewerPicks_) selectAlone(item.url);
        loadViewerContent(item, std::nullopt);
        return;
    }
    if (!filteredItems_.empty())
        selectItem(BrowseFileItem(last ? filteredItems_.back() : filteredItems_.front()), false, false);
}

void BrowseViewModel::jumpToFirst() { jumpTo(false); }

void BrowseViewModel::jumpToLast() { jumpTo(true); }

// Queues up to four neighbours, nearest first and the next one before the previous. At position 0
// of 3 items the indices 1 and 2 remain, since -1 and -2 lie outside the list.
void BrowseViewModel::preloadAdjacentViewerImages() {
    const std::optional<int> position = activeViewerFocusedIndex();
    if (!position) return;
    const BrowseItems& items = activeViewerItems();
    std::vector<std::pair<QUrl, QString>> jobs;
    for (const int step : {1, -1, 2, -2}) {
        const int index = *position + step;
        if (index < 0 || index >= int(items.size())) continue;
        const BrowseFileItem& item = items[std::size_t(index)];
        // PDF pages are rendered by loadViewerContent and not looked up among the cached viewer
        // pictures, so a preloaded one would go unused.
        if (isPdf(item.url)) continue;
        const QString key = item.cacheKey();
        if (BrowseImageCache::shared().viewerPicture(key)) continue;
        jobs.emplace_back(item.url, key);
    }
    if (jobs.empty()) return;
    // Not cancelled here: every load cancels the running preload before it preloads again.
    const BrowseTaskFlag flag = Tasks::fresh();
    tasks_->preload = flag;
    BackgroundWork::run(
        this, tasks_->low, flag,
        [this, flag, jobs, preloading = tasks_->preloading, edge = viewerScreenEdge_] {
        // The pictures are read one after another in a single job, and a cancel takes effect
        // between two of them: one already being read is finished and stored.
        for (const auto& [url, key] : jobs) {
            {
                // Flag check and key belong under one lock. loadViewerContent cancels first and
                // then reads the key under the same mutex, so either it sees the key and can wait,
                // or this worker sees the cancel and stops. Checked separately, the stage could
                // miss a picture about to be read and decode it a second time.
                const std::scoped_lock lock(preloading->mutex);
                if (flag->load()) return 0;
                preloading->key = key;
            }
            if (const auto picture = BrowseEngine::loadViewerPicture(url, edge)) {
                BrowseImageCache::shared().storeViewerPicture(*picture, key);
            }
            {
                // Cleared after the picture is stored and before the finished call is queued, so a
                // stage that saw the key is certain to have its wait noted when preloadFinished
                // runs.
                const std::scoped_lock lock(preloading->mutex);
                preloading->key.clear();
            }
            // Also when cancelled meanwhile: the stage may wait for exactly this picture. The state
            // outlives this work (its pools are waited for), and a queued call to it after its end
            // is dropped.
            QMetaObject::invokeMethod(
                this, [this, key] { preloadFinished(key); }, Qt::QueuedConnection);
        }
        return 0;
        },
        [](int) {});
}

// MARK: - Content loading

void BrowseViewModel::decodeForStage(const BrowseFileItem& item, const BrowseTaskFlag& flag) {
    // Reads the picture on a worker and puts it on the stage in the callback. A GIF yields its
    // still picture first and then its frames, at most maxGifFrames; if the still fails, the
    // frames are not tried.
    const bool isGif = item.fileExtension == QLatin1String("gif");
    BackgroundWork::run(
        this, tasks_->normal, flag,
        [url = item.url, isGif, edge = viewerScreenEdge_, flag] {
        DecodedPicture decoded;
        // Stepped past while waiting for a thread: nothing to decode.
        if (flag->load()) return decoded;
        decoded.picture = BrowseEngine::loadViewerPicture(url, edge);
        if (decoded.picture && isGif) decoded.animation = BrowseEngine::loadAnimatedGIF(url, maxGifFrames);
        return decoded;
        },
        [this, url = item.url, key = item.cacheKey()](const DecodedPicture& decoded) {
        // The focus may have moved while the file was read; a late result must not replace the
        // picture now on the stage.
        if (focusedURL_ != url) return;
        if (decoded.picture) {
            BrowseImageCache::shared().storeViewerPicture(*decoded.picture, key);
            showViewerPicture(*decoded.picture);
        } else {
            // Also takes away the thumbnail that stood in during the load, so a failed read leaves
            // an empty stage instead of a small picture posing as the real one.
            setViewerFullSize(std::nullopt);
            setViewerImage(std::nullopt);
        }
        setViewerAnimatedImage(decoded.animation ? std::make_shared<const BrowseAnimatedImage>(*decoded.animation)
                                                 : nullptr);
        setIsLoadingViewerImage(false);
    });
}

void BrowseViewModel::preloadFinished(const QString& key) {
    emit viewerPicturePreloaded();
    // Preloads that nobody waits for end here; they have done their work by filling the cache.
    if (awaitedPreloadKey_.isEmpty() || awaitedPreloadKey_ != key) return;
    awaitedPreloadKey_.clear();
    const std::optional<BrowseFileItem> focused = focusedItem();
    // The wait may be outdated: the focus can have moved, or the load that began it can have been
    // cancelled. viewerLoad still holds that load's flag, which decodeForStage reuses below.
    if (!focused || focused->cacheKey() != key || !tasks_->viewerLoad || tasks_->viewerLoad->load()) return;
    if (const auto cached = BrowseImageCache::shared().viewerPicture(key)) {
        showViewerPicture(*cached);
        setIsLoadingViewerImage(false);
        return;
    }
    // Not decodable, or already evicted: the stage decodes it itself (and shows why it failed).
    decodeForStage(*focused, tasks_->viewerLoad);
}

// fullSize doubles as the mark of a reduced copy. An 8000 x 6000 picture held as a 4000 x 3000
// copy sets it to 8000 x 6000; when it is empty, the image held is taken as whole. The focused
// dimensions get the full size in both cases.
void BrowseViewModel::showViewerPicture(const BrowseEngine::ViewerPicture& picture) {
    // The copy's size first: observers of the picture read the whole one's size through it.
    setViewerFullSize(picture.reduced() ? std::optional(picture.fullSize) : std::nullopt);
    setViewerImage(picture.image);
    setFocusedItemDimensions(picture.fullSize);
    loadWholePictureIfZoomedPast();
}

// While a load runs, the image may be the grid thumbnail and this gives the thumbnail's size, so
// callers have to check isLoadingImage first, as orientedBaseDimensionsNoIO does.
std::optional<QSize> BrowseViewModel::viewerPictureSize() const {
    if (viewer_.fullSize) return viewer_.fullSize;
    if (viewer_.image) return viewer_.image->size();
    return std::nullopt;
}

// Returns a function that holds its own copies and does not touch the model, so it can run later
// or on another thread. Calling it may read the file, which takes time; it yields nullopt without
// a focused item or when the read fails.
std::function<std::optional<QImage>()> BrowseViewModel::wholeViewerPictureSource() const {
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return [] { return std::optional<QImage>(); };
    // The image on the stage is the whole picture only if no fullSize marks it as a copy and no
    // load has a thumbnail standing in for it.
    if (!viewer_.fullSize && viewer_.image && !viewer_.isLoadingImage)
        return [image = *viewer_.image] { return std::optional(image); };
    return [url = focused->url, key = focused->cacheKey()]() -> std::optional<QImage> {
        // Whole pictures are looked up and stored through viewerImage, apart from the possibly
        // reduced ones behind viewerPicture.
        if (auto cached = BrowseImageCache::shared().viewerImage(key)) return cached;
        std::optional<QImage> whole = BrowseEngine::loadViewerImage(url);
        if (whole) BrowseImageCache::shared().storeViewerImage(*whole, key);
        return whole;
    };
}

// Swaps the reduced copy for the whole picture once the zoom asks for more pixels than the copy
// has. Until the whole one arrives, the copy stays on the stage.
void BrowseViewModel::loadWholePictureIfZoomedPast() {
    // Fitted, a picture is never larger than the screen, and the copy is at least the screen's size.
    if (!viewer_.fullSize || !viewer_.image || viewer_.isLoadingImage || !isViewingSingleImage() ||
        viewer_.zoom.fitToWindow)
        return;
    // For a picture 8000 wide with a copy 4000 wide, scale 0.5 needs 4000 pixels and the copy will
    // do, while 0.51 needs 4080 and starts the load. The half pixel absorbs rounding.
    if (viewer_.zoom.scale * viewer_.fullSize->width() <= viewer_.image->width() + 0.5) return;
    if (tasks_->wholePicture && !tasks_->wholePicture->load()) return;  // on its way
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return;
    const QString key = focused->cacheKey();
    const auto show = [this](const QImage& whole) {
        // Without fullSize the image counts as whole, which also ends further calls of this method
        // at its first check.
        setViewerFullSize(std::nullopt);
        setViewerImage(whole);
    };
    if (const std::optional<QImage> cached = BrowseImageCache::shared().viewerImage(key)) {
        show(*cached);
        return;
    }
    const BrowseTaskFlag flag = Tasks::fresh();
    tasks_->wholePicture = flag;
    BackgroundWork::run(
        this, tasks_->normal, flag,
        [url = focused->url, flag] { return flag->load() ? std::nullopt : BrowseEngine::loadViewerImage(url); },
        [this, url = focused->url, key, show, flag](const std::optional<QImage>& whole) {
        flag->store(true);  // done: a later zoom may ask again
        // The result is wanted only while the reduced copy of the same file is still shown; a
        // cleared fullSize means that the stage has moved on.
        if (focusedURL_ != url || !whole || !viewer_.fullSize) return;
        BrowseImageCache::shared().storeViewerImage(*whole, key);
        show(*whole);
        });
}

// Puts one item on the stage: old work is cancelled, the view state reset, then the content comes
// from the cache, a running preload, a new decode or the PDF renderer. A missing page means a
// newly opened item, a number means a page turn within the same PDF.
void BrowseViewModel::loadViewerContent(const BrowseFileItem& item, std::optional<int> page) {
    awaitedPreloadKey_.clear();
    Tasks::cancel(tasks_->viewerLoad);
    Tasks::cancel(tasks_->wholePicture);
    // Has to come before the preloading key is read further down; the preloader's locked flag
    // check relies on that order.
    Tasks::cancel(tasks_->preload);
    setViewerQuarterTurns(0);
    setViewerSelectionRect(std::nullopt);
    // Reset before any picture is shown, because showViewerPicture looks at the zoom and would
    // otherwise fetch the whole picture for the previous item's scale.
    setIsFitToWindow(true);
    setZoomScale(1);
    setViewerAnimatedImage(nullptr);
    const QString key = item.cacheKey();
    const bool isGif = item.fileExtension == QLatin1String("gif");
    setPdfPageNumber(page.value_or(1));
    // A page turn keeps the count, so turnPDFPage can go on checking its range while the new page
    // renders.
    if (!page) setPdfPageCount(0);
    const QUrl url = item.url;
    const BrowseTaskFlag flag = Tasks::fresh();

    if (!isPdf(url)) {
        if (const auto cached = BrowseImageCache::shared().viewerPicture(key)) {
            setIsLoadingViewerImage(false);
            showViewerPicture(*cached);
            // The cached entry holds just the still picture. It is shown at once, and the frames
            // are decoded again and join it when ready.
            if (isGif) {
                tasks_->viewerLoad = flag;
                BackgroundWork::run(
                    this, tasks_->normal, flag, [url] { return BrowseEngine::loadAnimatedGIF(url, maxGifFrames); },
                    [this, url](const std::optional<BrowseAnimatedImage>& frames) {
                    if (focusedURL_ != url) return;
                    setViewerAnimatedImage(frames ? std::make_shared<const BrowseAnimatedImage>(*frames) : nullptr);
                    });
            }
        } else {
            // While the picture decodes, the grid thumbnail stands in on the stage only; sizes and
            // nudge steps wait for the real picture (orientedBaseDimensionsNoIO skips it).
            setViewerFullSize(std::nullopt);
            setViewerImage(BrowseImageCache::shared().thumbnail(key));
            setFocusedItemDimensions(std::nullopt);
            setIsLoadingViewerImage(true);
            tasks_->viewerLoad = flag;
            bool preloadingIt = false;
            // A GIF does not wait for a preload, which brings the still picture without the
            // frames; decodeForStage reads both.
            if (!isGif) {
                const std::scoped_lock lock(tasks_->preloading->mutex);
                preloadingIt = tasks_->preloading->key == key;
            }
            if (preloadingIt) {
                // The preload was cancelled above but still finishes the picture in hand, and
                // preloadFinished then shows it. That saves decoding the same file twice at once.
                awaitedPreloadKey_ = key;
            } else {
                decodeForStage(item, flag);
            }
        }
    } else {
        // A size read still under way for this file would pass its own focus check and could
        // replace the size of the page rendered here.
        Tasks::cancel(tasks_->dimensions);
        setViewerFullSize(std::nullopt);
        setViewerImage(std::nullopt);
        setFocusedItemDimensions(std::nullopt);
        setIsLoadingViewerImage(true);
        // Copied here, so the worker does not read viewer_ while the interface thread changes it.
        const int pageNumber = viewer_.pdfPageNumber;
        tasks_->viewerLoad = flag;
        BackgroundWork::run(
            this, tasks_->normal, flag, [url, pageNumber] { return VectorPreview::pdf(url.toLocalFile(), pageNumber); },
            [this, url](const std::optional<VectorPreview::PdfPage>& rendered) {
            if (focusedURL_ != url) return;
            if (rendered && !rendered->image.isNull()) {
                setViewerImage(rendered->image);
                // The count arrives with the rendered page. Until the first one is there it is 0,
                // and turnPDFPage refuses to turn.
                setPdfPageCount(rendered->pageCount);
                setFocusedItemDimensions(rendered->image.size());
            } else {
                setViewerFullSize(std::nullopt);
                setViewerImage(std::nullopt);
            }
            setIsLoadingViewerImage(false);
            });
    }
    if (isShowingInfoHUD_) {
        refreshMetadataForFocusedItem();
    } else {
        setViewerMetadata(std::nullopt);
    }
    preloadAdjacentViewerImages();
}

void BrowseViewModel::turnPDFPage(int delta) {
    const int page = viewer_.pdfPageNumber + delta;
    // On page 1 of 3 a delta of 1 leads to page 2, while -1 gives 0 and is refused. A refused turn
    // leaves a running slideshow alone, since that is stopped further down.
    if (page < 1 || page > viewer_.pdfPageCount) return;
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused || !isPdf(focused->url)) return;
    stopSlideshow();
    loadViewerContent(*focused, page);
}

void BrowseViewModel::refreshMetadataForFocusedItem() {
    Tasks::cancel(tasks_->metadata);
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) {
        setViewerMetadata(std::nullopt);
        return;
    }
    // The viewer asks about the page on the stage, the grid about the first page.
    const int page = isViewingSingleImage() ? viewer_.pdfPageNumber : 1;
    const BrowseTaskFlag flag = Tasks::fresh();
    tasks_->metadata = flag;
    const BrowseFileItem item = *focused;
    BackgroundWork::run(
        this, tasks_->normal, flag, [item, page] { return BrowseEngine::readMetadata(item, page); },
        [this, url = item.url](const BrowseImageMetadata& metadata) {
        if (focusedURL_ != url) return;
        setViewerMetadata(metadata);
        // A size that could not be determined must not overwrite dimensions already known.
        if (metadata.pixelWidth > 0 && metadata.pixelHeight > 0) {
            setFocusedItemDimensions(QSize(metadata.pixelWidth, metadata.pixelHeight));
        }
        });
}

// Takes the size from the cached picture if there is one and otherwise reads the file's metadata
// in the low pool. The previous dimensions stay in place until that answer arrives.
void BrowseViewModel::refreshFocusedDimensionsIfNeeded() {
    Tasks::cancel(tasks_->dimensions);
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) {
        setFocusedItemDimensions(std::nullopt);
        return;
    }
    if (const auto cached = BrowseImageCache::shared().viewerPicture(focused->cacheKey())) {
        // fullSize, not the image's own size: the cached picture may be a reduced copy.
        setFocusedItemDimensions(cached->fullSize);
        return;
    }
    const BrowseTaskFlag flag = Tasks::fresh();
    tasks_->dimensions = flag;
    const BrowseFileItem item = *focused;
    BackgroundWork::run(
        this, tasks_->low, flag, [item] { return BrowseEngine::readMetadata(item, 1); },
        [this, url = item.url](const BrowseImageMetadata& metadata) {
        if (focusedURL_ != url) return;
        if (metadata.pixelWidth > 0 && metadata.pixelHeight > 0) {
            setFocusedItemDimensions(QSize(metadata.pixelWidth, metadata.pixelHeight));
        }
        });
}

// Chooses the message by the file's suffix alone, not by the error that occurred: one for PSD, one
// for the listed texture formats, and the general one for the rest or when nothing is focused.
QString BrowseViewModel::viewerReadError() const {
    if (!focusedURL_) return L10n::text(QStringLiteral("无法读取图片"));
    const QString extension = QFileInfo(focusedURL_->toLocalFile()).suffix().toLower();
    if (extension == QLatin1String("psd")) {
        return L10n::text(QStringLiteral("无法读取 PSD 合成图。请尝试在 Photoshop 中启用「最大兼容性」后重新保存。"));
    }
    static const QStringList textures{QStringLiteral("dds"),  QStringLiteral("ktx"), QStringLiteral("ktx2"),
                                      QStringLiteral("astc"), QStringLiteral("pkm"), QStringLiteral("pvr"),
                                      QStringLiteral("atc")};
    if (textures.contains(extension))
        return L10n::text(QStringLiteral("系统无法解码此纹理。文件可能损坏或使用了不支持的编码。"));
    return L10n::text(QStringLiteral("无法读取图片"));
}

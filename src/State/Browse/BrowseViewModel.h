#pragma once

#include "Engine/Browse/BrowseEngine.h"
#include "Models/Browse/BrowseAnimatedImage.h"
#include "Models/Browse/BrowseDisplayMode.h"
#include "Models/Browse/BrowseFavoriteFolder.h"
#include "Models/Browse/BrowseFileItem.h"
#include "Models/Browse/BrowseImageMetadata.h"
#include "Models/Browse/BrowseSelectionAdjustMode.h"
#include "Models/Browse/BrowseSortField.h"
#include "Models/Browse/BrowseSortOrder.h"
#include "Models/Browse/BrowseSubfolderItem.h"
#include "Models/Browse/BrowseTrashFailure.h"
#include "Models/Browse/BrowseViewerInteractionMode.h"
#include "Models/Browse/BrowseViewerState.h"
#include "State/Mode.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>

#include <atomic>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Clipboard;
class DirectoryWatcher;
class SettingsFile;
class TextRecognizer;
class ThumbnailLoader;
class Timer;
class TimerSource;

using BrowseItems = std::vector<BrowseFileItem>;
using BrowseAnimation = std::shared_ptr<const BrowseAnimatedImage>;
// A handle of one background task: cancelling it drops its result (the work itself runs to its end).
using BrowseTaskFlag = std::shared_ptr<std::atomic_bool>;

// The viewer's state, one BrowseViewerState apart from the grid's; each part notifies as a field:
// (type, name, setter, member).
#define BROWSE_VIEWER_FIELDS(X)                                                                      \
    X(std::optional<QImage>, viewerImage, setViewerImage, image)                                     \
    X(std::optional<QSize>, viewerFullSize, setViewerFullSize, fullSize)                             \
    X(BrowseAnimation, viewerAnimatedImage, setViewerAnimatedImage, animatedImage)                   \
    X(std::optional<BrowseImageMetadata>, viewerMetadata, setViewerMetadata, metadata)               \
    X(bool, isLoadingViewerImage, setIsLoadingViewerImage, isLoadingImage)                           \
    X(int, viewerQuarterTurns, setViewerQuarterTurns, quarterTurns)                                  \
    X(BrowseViewerInteractionMode, viewerInteractionMode, setViewerInteractionMode, interactionMode) \
    X(std::optional<QRectF>, viewerSelectionRect, setViewerSelectionRect, selectionRect)             \
    X(bool, isPerformingViewerOCR, setIsPerformingViewerOCR, isPerformingOCR)                        \
    X(int, pdfPageNumber, setPdfPageNumber, pdfPageNumber)                                           \
    X(int, pdfPageCount, setPdfPageCount, pdfPageCount)                                              \
    X(double, zoomScale, setZoomScale, zoom.scale)                                                   \
    X(bool, isFitToWindow, setIsFitToWindow, zoom.fitToWindow)                                       \
    X(double, fittedScale, setFittedScale, zoom.fittedScale)                                         \
    X(bool, isSlideshowPlaying, setIsSlideshowPlaying, isSlideshowPlaying)                           \
    X(double, slideshowInterval, setSlideshowInterval, slideshowInterval)

// Fields with a plain notify-on-change setter: (type, name, setter, initial).
#define BROWSE_FIELDS(X)                                                                                           \
    X(std::optional<QUrl>, currentDirectoryURL, setCurrentDirectoryURL, std::nullopt)                              \
    X(BrowseItems, allItems, setAllItems, BrowseItems())                                                           \
    X(std::vector<BrowseSubfolderItem>, subfolders, setSubfolders, std::vector<BrowseSubfolderItem>())             \
    X(BrowseItems, filteredItems, setFilteredItems, BrowseItems())                                                 \
    X(std::vector<BrowseFavoriteFolder>, favoriteFolders, setFavoriteFolders, std::vector<BrowseFavoriteFolder>()) \
    X(QList<QUrl>, recentDirectories, setRecentDirectories, QList<QUrl>())                                         \
    X(BrowseDisplayMode, displayMode, setDisplayMode, BrowseDisplayMode::grid)                                     \
    X(bool, isFullscreenPresented, setIsFullscreenPresented, false)                                                \
    X(BrowseDisplayMode, returnModeBeforeFullscreen, setReturnModeBeforeFullscreen, BrowseDisplayMode::grid)       \
    X(std::optional<QList<QUrl>>, subsetURLs, setSubsetURLs, std::nullopt)                                         \
    X(bool, hasExplicitViewerPicks, setHasExplicitViewerPicks, false)                                              \
    X(bool, isGridMultiSelectActive, setIsGridMultiSelectActive, false)                                            \
    X(int, fullscreenZoomActivityToken, setFullscreenZoomActivityToken, 0)                                         \
    X(bool, isSidebarVisibleInGrid, setIsSidebarVisibleInGrid, true)                                               \
    X(bool, isSidebarVisibleInViewer, setIsSidebarVisibleInViewer, false)                                          \
    X(bool, isShowingInfoHUD, setIsShowingInfoHUD, false)                                                          \
    X(bool, showFilmstripInViewer, setShowFilmstripInViewer, false)                                                \
    X(BrowseSortField, sortField, setSortField, BrowseSortField::name)                                             \
    X(BrowseSortOrder, sortOrder, setSortOrder, BrowseSortOrder::ascending)                                        \
    X(double, thumbnailSize, setThumbnailSize, 168)                                                                \
    X(QString, searchQuery, setSearchQuery, QString())                                                             \
    X(int, searchFocusToken, setSearchFocusToken, 0)                                                               \
    X(int, gridColumnCount, setGridColumnCount, 4)                                                                 \
    X(QSet<QUrl>, selectedURLs, setSelectedURLs, QSet<QUrl>())                                                     \
    X(std::optional<QUrl>, focusedURL, setFocusedURL, std::nullopt)                                                \
    X(std::optional<QUrl>, selectionAnchorURL, setSelectionAnchorURL, std::nullopt)                                \
    X(std::optional<QSize>, focusedItemDimensions, setFocusedItemDimensions, std::nullopt)                         \
    X(std::optional<QList<QUrl>>, pendingBulkDeleteURLs, setPendingBulkDeleteURLs, std::nullopt)                   \
    X(std::optional<QString>, toastMessage, setToastMessage, std::nullopt)                                         \
    X(bool, persistPreferences, setPersistPreferences, true)                                                       \
    X(bool, didAttemptInitialRestore, setDidAttemptInitialRestore, false)                                          \
    X(bool, isListingFolder, setIsListingFolder, false)                                                            \
    X(bool, isSortingItems, setIsSortingItems, false)

// What the browser needs from outside; tests pass a settings file in a temporary folder and fakes.
struct BrowseEnvironment {
    // Where the "korvane.browse." keys live (the capture settings' file); none reads nothing and
    // writes nothing.
    std::shared_ptr<SettingsFile> settings;
    Clipboard* clipboard = nullptr;
    TextRecognizer* recognizer = nullptr;
    TimerSource* timers = nullptr;  // none: the system's
    // Korvane's own save folder, the sidebar's "截屏" place; empty: no such place.
    std::function<QString()> screenshotsFolder;
    // Shows the items in the file manager; none: the desktop's file manager over D-Bus.
    std::function<void(const QList<QUrl>&)> revealInFileManager;
    // Moves files to the Trash; none: BrowseEngine::recycleToTrash.
    std::function<std::expected<std::vector<QUrl>, BrowseTrashFailure>(const QList<QUrl>&)> moveToTrash;
};

// The image browser's one state object: folder, files, filter and sort, grid, viewer and full
// screen, selection, viewer loading, zoom, rotation, slideshow, Trash, text recognition and copy.
// Main thread only. Every whole-value store notifies (changed) only when the value differs; in-place
// changes always notify; viewerAnimatedImage and focusedItemDimensions notify on every store.
class BrowseViewModel final : public QObject, public Mode {
    Q_OBJECT

public:
#define BROWSE_FIELD_ENUM(type, name, setter, initial) name,
    enum class Field { BROWSE_FIELDS(BROWSE_FIELD_ENUM) BROWSE_VIEWER_FIELDS(BROWSE_FIELD_ENUM) };
#undef BROWSE_FIELD_ENUM

    static constexpr double defaultThumbnailSize = 168;
    static constexpr double minThumbnailSize = 100;
    static constexpr double maxThumbnailSize = 300;
    static constexpr int bulkDeleteThreshold = 5;
    static constexpr int maxRecentFolders = 8;
    static constexpr int maxGifFrames = 240;
    // Lists up to this long are filtered and sorted at once; longer ones off the main thread.
    static constexpr std::size_t sortedAtOnceLimit = 2000;
    // A new folder's first batch (a screen of tiles and more); each later one four times the
    // pictures before it.
    static constexpr std::size_t firstListingBatch = 240;
    static constexpr std::size_t listingBatchGrowth = 4;

    explicit BrowseViewModel(BrowseEnvironment environment, QObject* parent = nullptr);
    ~BrowseViewModel() override;

#define BROWSE_FIELD_ACCESS(type, name, setter, initial) \
    const type& name() const { return name##_; }         \
    void setter(type value);
    BROWSE_FIELDS(BROWSE_FIELD_ACCESS)
#undef BROWSE_FIELD_ACCESS
#define BROWSE_VIEWER_ACCESS(type, name, setter, member) \
    const type& name() const { return viewer_.member; }  \
    void setter(type value);
    BROWSE_VIEWER_FIELDS(BROWSE_VIEWER_ACCESS)
#undef BROWSE_VIEWER_ACCESS
    const BrowseViewerState& viewerState() const { return viewer_; }

    // MARK: Modes
    bool isSidebarVisible() const;
    void setIsSidebarVisible(bool visible);
    // Full screen is up, or the in-window viewer is shown.
    bool isViewingSingleImage() const { return isFullscreenPresented_ || displayMode_ == BrowseDisplayMode::viewer; }

    // MARK: Folder opening, refresh, recents, toast
    void restoreInitialDirectoryIfNeeded();
    void openDirectory(const QUrl& folder, const std::optional<QUrl>& enterViewerOn, bool recordRecent);
    // A folder, or the folder of a supported image with the viewer on it; else a toast says why not.
    void openURL(const QUrl& url);
    void openImageFile(const QUrl& url);
    // Runs openPanel (set by the views) in the current folder and opens the choice.
    void openFolderOrImageDialog();
    std::function<std::optional<QUrl>(const std::optional<QUrl>& initialDirectory)> openPanel;
    void navigateUpToParent();
    void refreshCurrentDirectory();
    bool canNavigateToParent() const;
    struct Breadcrumb {
        QString title;
        QUrl url;
        friend bool operator==(const Breadcrumb&, const Breadcrumb&) = default;
    };
    // The last at most four folders of the current path, outermost first.
    std::vector<Breadcrumb> breadcrumbComponents() const;
    void removeRecentDirectory(const QUrl& url);
    void showToast(const QString& message);

    // MARK: Selection
    std::optional<BrowseFileItem> focusedItem() const;
    std::optional<int> focusedIndex() const;
    // The viewer's subset as items, else the visible list; made again only when either changes.
    const BrowseItems& activeViewerItems() const;
    std::optional<int> activeViewerFocusedIndex() const;
    bool isViewingSubset() const;
    bool isFocusedItemPicked() const;
    BrowseItems orderedSelectedItems() const;
    void selectItem(const BrowseFileItem& item, bool extending, bool toggling);
    void toggleCheckboxSelection(const BrowseFileItem& item);
    void applyMarqueeSelection(const QSet<QUrl>& hitURLs, bool additive, const QSet<QUrl>& baseline);
    void extendSelectionByOffset(int offset);
    void togglePickFocusedItem();
    bool canSelectAll() const override { return !isFullscreenPresented_; }
    void selectAll() override;
    void clearSelection();

    // MARK: Viewer and full screen
    void enterViewer(const std::optional<BrowseFileItem>& item = std::nullopt);
    void enterFullscreen(const std::optional<BrowseFileItem>& item = std::nullopt);
    void exitViewerToGrid();
    void exitFullscreen();
    void exitFullscreenIntoViewerPreservingSelection();
    void toggleGridAndViewer();
    void toggleFullscreen();
    void navigateByOffset(int offset, bool wrap);
    void jumpToFirst();
    void jumpToLast();

    // MARK: Viewer loading
    void turnPDFPage(int delta);
    void refreshMetadataForFocusedItem();
    void refreshFocusedDimensionsIfNeeded();
    // The stage's message when nothing could be decoded.
    QString viewerReadError() const;
    // Pictures longer than this (device pixels) are shown first from a copy of this size; the whole
    // picture is decoded once the zoom asks for more pixels than the copy has. The views set the screen's.
    static constexpr int defaultViewerScreenEdge = 2560;
    int viewerScreenEdge() const { return viewerScreenEdge_; }
    void setViewerScreenEdge(int edge) { viewerScreenEdge_ = std::max(1, edge); }
    // The upright size of the picture on show (of the whole one while a screen-size copy stands in,
    // see viewerFullSize); none without a picture.
    std::optional<QSize> viewerPictureSize() const;
    // Gives the whole focused picture from any thread: the viewer cache's, else decoded (and kept).
    std::function<std::optional<QImage>()> wholeViewerPictureSource() const;
    // The one scheduler of the thumbnails the grid and the filmstrip show.
    ThumbnailLoader& thumbnails() const { return *thumbnails_; }

    // MARK: Zoom, rotation, selection nudge
    double gridZoomScale() const { return thumbnailSize_ / defaultThumbnailSize; }
    static constexpr double gridMinZoomScale() { return minThumbnailSize / defaultThumbnailSize; }
    static constexpr double gridMaxZoomScale() { return maxThumbnailSize / defaultThumbnailSize; }
    bool isGridDefaultZoom() const;
    // The grid zooms its thumbnails (scale 1 = the default edge), the viewer its picture.
    bool canZoom() const override;
    ZoomState zoomState() const override { return viewer_.zoom; }
    double effectiveZoomScale() const override;
    bool isActualSizeMode() const override;
    bool showsFitToWindow() const override { return isViewingSingleImage() && viewer_.zoom.fitToWindow; }
    std::pair<double, double> zoomBounds() const override;
    void zoomIn() override;
    void zoomOut() override;
    void applySmoothZoom(double factor) override;
    void toggleActualSizeOrFit() override;
    void rotateViewerLeft90();
    void rotateViewerRight90();
    void toggleViewerInteractionMode();
    void clearViewerSelection();
    void nudgeViewerSelection(double unitDX, double unitDY, BrowseSelectionAdjustMode mode, bool shiftHeld,
                              bool optionHeld, std::optional<double> stepPixelsOverride = std::nullopt);

    // MARK: Slideshow
    void toggleSlideshow();
    void stopSlideshow();

    // MARK: Trash, file manager, text recognition, copy, toggles
    void toggleSidebar();
    void toggleInfoHUD();
    void toggleFilmstrip();
    void requestFocusSearchField();
    void requestDeleteSelected();
    int performDeleteToTrash(const QList<QUrl>& urls);
    void confirmPendingBulkDelete();
    void cancelPendingBulkDelete();
    void revealSelectedInFinder();
    void performViewerOCR();
    // Text picked on the stage's recognised lines, through the same clipboard; says whether it took.
    void copyStageText(const QString& text);
    void copyFocusedToClipboard();

    // MARK: Output image and export size
    std::optional<QImage> currentOutputImage();
    std::optional<QImage> renderExportImage() { return currentOutputImage(); }
    // Known without reading any file; none when no source has it.
    std::optional<QSize> liveDisplayDimensions() const;
    // Reads the file's header when needed; (0, 0) without a focused item.
    QSize exportDimensions() const;
    // A normalised rectangle (origin top left) in whole pixels of a W × H picture, each side at
    // least 1; the zero rectangle when a side of the picture is below 1.
    static QRect selectionPixelRect(int imageWidth, int imageHeight, const QRectF& normalized);

    // MARK: As a mode of the main window
    // A paste goes to the editor.
    void paste() override {}
    std::optional<AppMode> pasteTarget() const override { return AppMode::editor; }
    bool hasOutput() const override { return focusedItem().has_value(); }
    void copyOutput() override { copyFocusedToClipboard(); }
    std::optional<OutputRender> outputRender() override;
    OutputJob& outputJob() override { return outputJob_; }
    // Closing the window never copies the browser's picture.
    std::optional<QImage> renderOutputForClose() override { return std::nullopt; }
    bool prepareExport() override;
    ExportSheetRequest exportRequest() override;
    QString defaultExportDirectory() const override;
    std::optional<QSize> dimensions() const override;
    void openFiles() override { openFolderOrImageDialog(); }
    // The folder of the first, or its folder with the viewer on it.
    void addImages(const QList<QUrl>& urls) override;
    bool handleKey(const ShortcutKeyPress& key, const ModeKeyContext& context) override;

signals:
    void changed(BrowseViewModel::Field field);
    // A neighbour's picture was decoded ahead into the viewer cache.
    void viewerPicturePreloaded();

protected:
    void setZoomState(const ZoomState& zoom) override;

private:
    struct Tasks;
    OutputJob outputJob_;

    void notify(Field field) { emit changed(field); }
    // Drops what is derived from the field's old value, before anyone hears of the new one.
    void forgetDerived(Field field);
    // The observers run after every store of their field, `changed` telling whether it differed.
    void observe(Field field, bool changed);
    void onThumbnailSizeStored();
    void rebuildFilteredItems(const std::optional<QUrl>& preferredFocusURL,
                              const std::optional<QSet<QUrl>>& preservedSelection);
    // Takes an already filtered and sorted list, then keeps the selection and focus on what it holds.
    void applyFilteredItems(BrowseItems items, const std::optional<QUrl>& preferredFocusURL,
                            const std::optional<QSet<QUrl>>& preservedSelection,
                            std::optional<QHash<QUrl, int>> index = std::nullopt);
    // Where each URL stands in the list.
    static QHash<QUrl, int> indexByURL(const BrowseItems& items);
    const QHash<QUrl, int>& filteredIndex() const;
    // After a new query or order: at once for a short list, off the main thread for a long one.
    void resortFilteredItems();
    // A folder listed, filtered and sorted off the main thread.
    struct FolderListing {
        BrowseItems images;
        std::vector<BrowseSubfolderItem> subfolders;
        BrowseItems filtered;
        QHash<QUrl, int> filteredIndex;  // made with the list, off the main thread
        QString query;
        BrowseSortField field;
        BrowseSortOrder order;
        // Read in batches: how many images they brought, and the filtered ones after those.
        std::size_t handed = 0;
        BrowseItems filteredTail;
    };
    // In batches (a new folder sorted by name): the pictures are read in their sorted order and
    // appended as they come, the first few at once.
    void listFolder(const QUrl& folder, bool inBatches, std::function<void(FolderListing)> then);
    struct ListingBatches;
    // The filter and order a listing was made with.
    struct ListingOrder {
        QString query;
        BrowseSortField field;
        BrowseSortOrder order;
    };
    // From the listing's thread: the batch joins those the main thread has not taken yet.
    void postListingBatch(const std::shared_ptr<ListingBatches>& batches, const BrowseTaskFlag& flag,
                          BrowseItems images, const ListingOrder& listed, QHash<QUrl, int>& index);
    // A batch of a new folder's pictures, in their final order, added after those shown; dropped
    // when the query or order changed meanwhile (the whole listing sorts anew when it lands).
    // `index`: of every filtered picture up to this batch, used when it matches.
    void appendListingBatch(BrowseItems images, BrowseItems filtered, const ListingOrder& listed,
                            QHash<QUrl, int> index);
    void showGridForNewFolder();
    // The listed files and folders stored, and their filtered order (made again when the query or
    // order changed while listing).
    void storeListing(FolderListing listing, const std::optional<QUrl>& preferredFocusURL,
                      const std::optional<QSet<QUrl>>& preservedSelection);
    void finishOpening(const std::optional<QUrl>& target, bool showGrid);
    void storeRefreshedListing(FolderListing listing);
    void seedSelection(const QUrl& url);
    void selectAlone(const QUrl& url);
    void insertSelected(const QUrl& url);
    void removeSelected(const QUrl& url);
    void pushRecentDirectory(const QUrl& folder);
    void startWatchingCurrentDirectory();
    void gridReturn();
    // With two or more selected files, restricts the viewer to them (as picks) and gives the file
    // to show; none otherwise.
    std::optional<BrowseFileItem> enterSubsetIfPicked();
    void jumpTo(bool last);
    void resetPDFToCoverInGrid();
    void preloadAdjacentViewerImages();
    void loadViewerContent(const BrowseFileItem& item, std::optional<int> page);
    // Decodes the focused picture for the stage (a miss of the viewer cache).
    void decodeForStage(const BrowseFileItem& item, const BrowseTaskFlag& flag);
    // A neighbour's decode has finished; the stage takes it when it waits for that picture.
    void preloadFinished(const QString& key);
    void showViewerPicture(const BrowseEngine::ViewerPicture& picture);
    // The zoom asks for more pixels than the screen-size copy on show has: the whole picture.
    void loadWholePictureIfZoomedPast();
    void restartSlideshowTimer();
    void slideshowTick();
    std::optional<QSize> orientedBaseDimensionsNoIO() const;
    bool writeText(const QString& text);

#define BROWSE_FIELD_MEMBER(type, name, setter, initial) type name##_ = initial;
    BROWSE_FIELDS(BROWSE_FIELD_MEMBER)
#undef BROWSE_FIELD_MEMBER
    BrowseViewerState viewer_;

    BrowseEnvironment environment_;
    TimerSource& timers_;
    std::unique_ptr<DirectoryWatcher> directoryWatcher_;
    std::unique_ptr<Tasks> tasks_;
    ThumbnailLoader* thumbnails_;
    std::unique_ptr<Timer> slideshowTimer_;
    bool refreshAfterListing_ = false;
    // Derived from filteredItems_ and subsetURLs_ on first use, so that focus and selection
    // questions never walk or copy a folder of thousands of files.
    mutable std::optional<QHash<QUrl, int>> filteredIndex_;
    mutable std::optional<BrowseItems> subsetItems_;
    // The stage waits for the preload's decode of this picture.
    QString awaitedPreloadKey_;
    int viewerScreenEdge_ = defaultViewerScreenEdge;
};

// Zoom, rotation, selection nudge and the slideshow of BrowseViewModel.
#include "Engine/Browse/BrowseImageCache.h"
#include "Models/L10n.h"
#include "Models/SelectionNudge.h"
#include "Platform/Desktop/TimerSource.h"
#include "State/Browse/BrowseViewModel.h"

#include <cmath>

namespace {

// Added to or taken from the thumbnail size, so grid steps are even, unlike applySmoothZoom, which
// multiplies.
constexpr double gridZoomStep = 24;
constexpr double gridDefaultTolerance = 1.5;

}  // namespace

// Smooth zoom leaves fractional sizes, so a thumbnail less than 1.5 away from the default already
// counts as default size.
bool BrowseViewModel::isGridDefaultZoom() const {
    return std::abs(thumbnailSize_ - defaultThumbnailSize) < gridDefaultTolerance;
}

bool BrowseViewModel::canZoom() const { return currentDirectoryURL_.has_value() && !filteredItems_.empty(); }

// Like the two methods below, this answers for the grid from the thumbnail size and leaves the
// single picture to the base class Mode.
double BrowseViewModel::effectiveZoomScale() const {
    if (!isViewingSingleImage()) return gridZoomScale();
    return Mode::effectiveZoomScale();
}

bool BrowseViewModel::isActualSizeMode() const {
    if (!isViewingSingleImage()) return isGridDefaultZoom();
    return Mode::isActualSizeMode();
}

std::pair<double, double> BrowseViewModel::zoomBounds() const {
    if (!isViewingSingleImage()) return {gridMinZoomScale(), gridMaxZoomScale()};
    return Mode::zoomBounds();
}

void BrowseViewModel::zoomIn() {
    if (!isViewingSingleImage()) {
        if (currentDirectoryURL_) setThumbnailSize(std::min(thumbnailSize_ + gridZoomStep, maxThumbnailSize));
        return;
    }
    if (focusedItem()) setZoomState(zoomState().zoomedIn());
}

void BrowseViewModel::zoomOut() {
    if (!isViewingSingleImage()) {
        if (currentDirectoryURL_) setThumbnailSize(std::max(thumbnailSize_ - gridZoomStep, minThumbnailSize));
        return;
    }
    if (focusedItem()) setZoomState(zoomState().zoomedOut());
}

void BrowseViewModel::applySmoothZoom(double factor) {
    // Written as a negation so that NaN is turned away together with zero and negative factors.
    if (!(factor > 0)) return;
    if (!isViewingSingleImage()) {
        if (currentDirectoryURL_)
            setThumbnailSize(std::clamp(thumbnailSize_ * factor, minThumbnailSize, maxThumbnailSize));
        return;
    }
    if (focusedItem()) setZoomState(zoomState().smoothlyZoomed(factor));
}

void BrowseViewModel::toggleActualSizeOrFit() {
    if (!isViewingSingleImage()) {
        if (currentDirectoryURL_) setThumbnailSize(defaultThumbnailSize);
        return;
    }
    if (focusedItem()) setZoomState(zoomState().toggledActualSizeOrFit());
}

// The viewer's zoom commands end here. In full screen the token counts up even if the zoom came
// out unchanged, so an observer can notice the activity itself.
void BrowseViewModel::setZoomState(const ZoomState& zoom) {
    setIsFitToWindow(zoom.fitToWindow);
    setZoomScale(zoom.scale);
    if (isFullscreenPresented_) setFullscreenZoomActivityToken(fullscreenZoomActivityToken_ + 1);
}

void BrowseViewModel::rotateViewerRight90() {
    if (!isViewingSingleImage() || !focusedItem()) return;
    setViewerQuarterTurns((viewer_.quarterTurns + 1) % 4);
    // The marquee is kept in fractions of the picture as turned, so after a turn the same numbers
    // would frame a different part.
    setViewerSelectionRect(std::nullopt);
}

void BrowseViewModel::rotateViewerLeft90() {
    if (!isViewingSingleImage() || !focusedItem()) return;
    // Three steps to the right make one to the left and keep the value within 0 to 3: from 0 it
    // goes to 3, where subtracting 1 would give -1.
    setViewerQuarterTurns((viewer_.quarterTurns + 3) % 4);
    setViewerSelectionRect(std::nullopt);
}

void BrowseViewModel::toggleViewerInteractionMode() {
    if (!isViewingSingleImage()) return;
    const BrowseViewerInteractionMode next = viewer_.interactionMode == BrowseViewerInteractionMode::marqueeSelection
                                                 ? BrowseViewerInteractionMode::panDrag
                                                 : BrowseViewerInteractionMode::marqueeSelection;
    setViewerInteractionMode(next);
    // A marquee belongs to selecting, so it goes when dragging takes over; switching the other way
    // has none to clear.
    if (next == BrowseViewerInteractionMode::panDrag) setViewerSelectionRect(std::nullopt);
    showToast(L10n::text(QStringLiteral("已切换：%1$@ (V)"), L10n::text(rawValue(next))));
}

void BrowseViewModel::clearViewerSelection() { setViewerSelectionRect(std::nullopt); }

void BrowseViewModel::nudgeViewerSelection(double unitDX, double unitDY, BrowseSelectionAdjustMode mode, bool shiftHeld,
                                           bool optionHeld, std::optional<double> stepPixelsOverride) {
    if (!isViewingSingleImage() || !viewer_.selectionRect) return;
    const std::optional<QSize> size = orientedBaseDimensionsNoIO();
    // Also guards the divisions at the end, which turn pixels back into fractions.
    if (!size || size->width() < 1 || size->height() < 1) return;
    double step = 0;
    if (stepPixelsOverride) {
        // std::max would pass a NaN in first place straight through, hence the separate test.
        // Steps below one pixel are raised to 1.
        step = std::isnan(*stepPixelsOverride) ? 1 : std::max(*stepPixelsOverride, 1.0);
    } else {
        step = SelectionNudges::stepPixels(ShortcutModifiers{.shift = shiftHeld, .option = optionHeld},
                                           effectiveZoomScale());
    }
    // Whole-key directions scale the step; the shared nudge rule works in pixels of the picture.
    const QRectF& r = *viewer_.selectionRect;
    const double W = size->width();
    const double H = size->height();
    // The marquee is stored in fractions. In a picture 2000 wide, x = 0.25 becomes 500; a step of
    // 10 to the right makes it 510, stored again as 0.255.
    const QRectF pixels(r.x() * W, r.y() * H, r.width() * W, r.height() * H);
    const QRectF moved = SelectionNudges::applyPixels(pixels, QSizeF(W, H), mode, unitDX * step, unitDY * step);
    setViewerSelectionRect(QRectF(moved.x() / W, moved.y() / H, moved.width() / W, moved.height() / H));
}

// Answers from what is already in memory, in order of preference: focused dimensions, metadata,
// the picture on the stage, the cached whole picture. No file is read, so the result may be
// nullopt.
std::optional<QSize> BrowseViewModel::orientedBaseDimensionsNoIO() const {
    std::optional<QSize> size;
    if (focusedItemDimensions_ && focusedItemDimensions_->width() >= 1 && focusedItemDimensions_->height() >= 1) {
        size = focusedItemDimensions_;
    } else if (viewer_.metadata && viewer_.metadata->pixelWidth >= 1 && viewer_.metadata->pixelHeight >= 1) {
        size = QSize(viewer_.metadata->pixelWidth, viewer_.metadata->pixelHeight);
    } else if (viewer_.image && !viewer_.isLoadingImage) {
        // While loading, the stage shows the grid thumbnail: its size is not the picture's.
        size = viewerPictureSize();
    } else if (const std::optional<BrowseFileItem> focused = focusedItem()) {
        if (const std::optional<QImage> cached = BrowseImageCache::shared().viewerImage(focused->cacheKey())) {
            size = cached->size();
        }
    }
    // One or three quarter turns swap the sides: 4000 x 3000 becomes 3000 x 4000.
    if (size && isViewingSingleImage() && viewer_.quarterTurns % 2 == 1) size->transpose();
    return size;
}

// MARK: - Slideshow

void BrowseViewModel::toggleSlideshow() {
    if (viewer_.isSlideshowPlaying) {
        stopSlideshow();
        showToast(L10n::text(QStringLiteral("已暂停幻灯片播放")));
        return;
    }
    if (filteredItems_.empty()) return;
    // From the grid the show starts through enterViewer, so two or more picks limit it to that
    // subset.
    if (!isViewingSingleImage()) enterViewer();
    setIsSlideshowPlaying(true);
    restartSlideshowTimer();
    showToast(L10n::text(QStringLiteral("幻灯片播放中（每 %1$@ 秒切换）"),
                         QString::number(static_cast<long long>(std::trunc(viewer_.slideshowInterval)))));
}

void BrowseViewModel::stopSlideshow() {
    // The flag goes down as well as the timer, so a tick that still comes through finds it and
    // does nothing.
    setIsSlideshowPlaying(false);
    slideshowTimer_->stop();
}

void BrowseViewModel::restartSlideshowTimer() {
    // The interval is read now; a later change reaches the show only through another restart.
    slideshowTimer_->start(std::chrono::milliseconds(std::llround(std::max(viewer_.slideshowInterval, 0.0) * 1000)));
}

void BrowseViewModel::slideshowTick() {
    if (!viewer_.isSlideshowPlaying) {
        slideshowTimer_->stop();
        return;
    }
    // The repeating timer is armed again before the step: a step that stops the show (leaving the
    // viewer) cancels it.
    if (activeViewerItems().size() > 1) navigateByOffset(1, true);
}

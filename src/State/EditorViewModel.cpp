/*
 * Holds the editor's current document and keeps the state derived from it in step: selection,
 * pixel caches, zoom and canvas geometry. Opening, pasting, undo, redo and revert change the
 * document first, then pass through syncStateFromCurrentImage, which resets drafts and rebuilds
 * the caches. Field setters notify observers on real changes, and the render version signals a
 * redraw. Two rasters back the display: one with backdrop and pixel effects, and a flattened one
 * for geometry tools that is rebuilt lazily behind a dirty flag.
 */
#include "State/EditorViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/ExactEquality.h"
#include "Models/L10n.h"
#include "Models/MarqueeGeometry.h"
#include "Platform/Clipboard.h"
#include "State/HoverReadoutState.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cmath>

// Equality is worked out before the assignment because value is moved from. The notification comes
// last, so observers read the new value.
#define EDITOR_FIELD_SETTER(type, name, setter, initial)   \
    void EditorViewModel::setter(type value) {               \
        const bool same = ExactEquality::same(m_##name, value); \
        m_##name = std::move(value);                         \
        if (!same) notify(Field::name);                      \
    }
// Each list applies the macro to its entries, producing one setter per field; a field added to a
// list gets its setter here.
EDITOR_VIEW_SETTINGS(EDITOR_FIELD_SETTER)
EDITOR_OWN_FIELDS(EDITOR_FIELD_SETTER)
#undef EDITOR_FIELD_SETTER

namespace {

// Must stay in ascending order: zoomIn takes the first larger step and zoomOut the last smaller
// one. The ends equal the minimum and maximum zoom.
constexpr std::array zoomLadder{0.1, 0.15, 0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0};
constexpr double minimumZoom = 0.1;
constexpr double maximumZoom = 6;
constexpr int toastMilliseconds = 2400;

// Gives annotations() something with static lifetime to return by reference when no document is
// open.
const std::vector<AnnotationItem> noAnnotations;

}  // namespace

// The hover state is a QObject child of the view model, so Qt deletes it together with its parent.
EditorViewModel::EditorViewModel(Clipboard& clipboard, TextRecognizer& recognizer, QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_recognizer(recognizer), m_hoverState(new HoverReadoutState(this)) {}

// Asks running background work to stop, and drops queued detection follow-ups, which capture this.
EditorViewModel::~EditorViewModel() {
    cancelOCR();
    cancelTextDetection();
}

const std::vector<AnnotationItem>& EditorViewModel::annotations() const {
    return m_document ? m_document->annotations : noAnnotations;
}

BackdropConfig EditorViewModel::backdrop() const {
    return m_document ? m_document->backdrop : BackdropConfig{};
}

double EditorViewModel::spotlightDimOpacity() const {
    return m_document ? m_document->spotlightDimOpacity : 0.55;
}

int EditorViewModel::nextCounterNumber() const {
    return m_document ? m_document->nextCounterNumber : 1;
}

void EditorViewModel::showToast(const QString& message) {
    setToastMessage(message);
    // Never cancelled: a later toast with another text simply outlives this check.
    QTimer::singleShot(toastMilliseconds, this, [this, message] {
        // Clears the toast only if its text is still the one this timer was started for. With this
        // as the timer's context, the callback does not run after the view model is destroyed.
        if (m_toastMessage == message) setToastMessage(std::nullopt);
    });
}

void EditorViewModel::bumpRenderVersion() {
    ++m_annotationRenderVersion;
    notify(Field::annotationRenderVersion);
}

// MARK: - Loading and history

void EditorViewModel::replaceDocument(ImageDocument document) {
    // Another document makes an open text edit meaningless: its id and draft belong to the old one.
    cancelTextEditing();
    m_document = std::move(document);
    documentChanged();
}

void EditorViewModel::loadImage(const QUrl& url) {
    auto loaded = ImageIOHelper::loadImage(url.toLocalFile());
    // A failed load returns before replaceDocument, so the open document and its history stay as
    // they were.
    if (!loaded) {
        showToast(loaded.error().localizedDescription());
        return;
    }
    replaceDocument(ImageDocument(*loaded, url, std::nullopt));
    // Exports default to the folder of the opened file: /a/b/pic.png gives /a/b.
    setPreferredExportDirectoryURL(url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
    runOpeningResets();
    showToast(L10n::text(QStringLiteral("已打开 %1$@"), url.fileName()));
}

void EditorViewModel::loadImage(const QImage& image, const std::optional<QString>& name,
                                const std::optional<QUrl>& preferredExportDirectory) {
    replaceDocument(ImageDocument(ImageIOHelper::normalize(image, 1), std::nullopt, name));
    setPreferredExportDirectoryURL(preferredExportDirectory);
    runOpeningResets();
}

void EditorViewModel::pasteFromClipboard() {
    const QMimeData* data = m_clipboard.mimeData();
    const std::optional<QImage> image = data ? ImageIOHelper::readImage(*data) : std::nullopt;
    // Checked before anything is replaced, so pasting without an image leaves the current document
    // alone.
    if (!image) {
        showToast(L10n::text(QStringLiteral("剪贴板中没有可用图片")));
        return;
    }
    replaceDocument(ImageDocument(*image, std::nullopt, std::nullopt));
    setPreferredExportDirectoryURL(std::nullopt);
    runOpeningResets();
    showToast(L10n::text(QStringLiteral("已从剪贴板新建图片 (%1$@ × %2$@)"), QString::number(image->width()),
                         QString::number(image->height())));
}

void EditorViewModel::openImage(const std::optional<QUrl>& chosen) {
    if (chosen) loadImage(*chosen);
}

// Runs after replaceDocument, since the final sync reads the new document. Undo and redo skip
// these resets and call the sync directly, which keeps the zoom and the surviving selection.
void EditorViewModel::runOpeningResets() {
    replaceSelection({});
    setIsComparingOriginal(false);
    setIsFitToWindow(true);
    setZoomScale(1);
    m_hoverState->clearHover();
    syncStateFromCurrentImage();
}

// Brings everything derived from the current image up to date after the image may have been
// swapped. The order matters: caches are dropped or rebuilt before the steps that read them.
void EditorViewModel::syncStateFromCurrentImage() {
    notify(Field::chatReview);
    setChatSelectionPixels(std::nullopt);
    setImageSelection(std::nullopt);
    // A recognition still running was started on the previous image, so its text is no longer
    // wanted.
    cancelOCR();
    setRotateAngle(0);
    setStraightenAngle(0);
    resetCropDraft();
    syncResizeFromCurrentImage();
    m_geometryCacheDirty = true;
    setGeometryBaseImage({});
    // Must come before the refresh below, which may reuse this buffer for the canvas and would
    // otherwise pick up the previous image's pixels.
    rebuildBasePixelCache();
    refreshBackdropAndPixelEffects();
    // Old regions are cleared even when no tool needs new ones; detection is started again only
    // for the blur tool or an active marquee.
    invalidateTextDetectionIfBaseImageChanged();
    if (m_currentTool == ActiveEditorTool::annotation(AnnotationTool::blurErase) || m_imageMarqueeActive) {
        ensureTextRegionsDetectedIfNeeded();
    }
    // displayedImage reads the geometry cache without filling it, so with a geometry tool active
    // it has to be rebuilt here or the annotations would be missing.
    if (m_currentTool.geometryTool()) ensureGeometryBaseCacheFresh();
}

// Call this before changing the document, because the snapshot has to hold the state that undo
// returns to.
void EditorViewModel::recordUndoBeforeMutation(const QString& label) {
    if (!m_document) return;
    m_document->pushUndoSnapshot(label);
    documentChanged();
}

void EditorViewModel::undo() {
    // An open text edit is settled before the history is consulted, so the check below sees the
    // document with that edit taken into account.
    commitTextEditingIfNeeded();
    if (!m_document || !m_document->undo()) return;
    documentChanged();
    QSet<QUuid> kept;
    // Annotations missing from the restored state leave the selection. With A and B selected,
    // undoing the step that added B keeps A.
    for (const QUuid& id : std::as_const(m_selectedAnnotationIDs)) {
        if (indexOf(id) >= 0) kept.insert(id);
    }
    setSelectedAnnotationIDs(kept);
    syncStateFromCurrentImage();
    showToast(L10n::text(QStringLiteral("已撤销")));
}

void EditorViewModel::redo() {
    commitTextEditingIfNeeded();
    if (!m_document || !m_document->redo()) return;
    documentChanged();
    QSet<QUuid> kept;
    for (const QUuid& id : std::as_const(m_selectedAnnotationIDs)) {
        if (indexOf(id) >= 0) kept.insert(id);
    }
    setSelectedAnnotationIDs(kept);
    syncStateFromCurrentImage();
    showToast(L10n::text(QStringLiteral("已重做")));
}

void EditorViewModel::revertToOriginal() {
    commitTextEditingIfNeeded();
    // An unchanged document returns here, without a toast and without losing the selection.
    if (!m_document || !m_document->hasChanges()) return;
    m_document->revertToOriginal();
    documentChanged();
    replaceSelection({});
    syncStateFromCurrentImage();
    showToast(L10n::text(QStringLiteral("已还原为原图")));
}

// MARK: - Render caches

void EditorViewModel::setBackdropBaseImage(const QImage& image) {
    // Compares cache keys, not pixels, so a fresh render notifies even if it looks identical, and
    // no full image comparison is needed.
    const bool same = m_backdropBaseImage.cacheKey() == image.cacheKey();
    m_backdropBaseImage = image;
    if (!same) notify(Field::backdropBaseImage);
}

void EditorViewModel::setGeometryBaseImage(const QImage& image) {
    const bool same = m_geometryBaseImage.cacheKey() == image.cacheKey();
    m_geometryBaseImage = image;
    if (!same) notify(Field::geometryBaseImage);
}

// Rebuilds the raster shown outside geometry tools together with the pixel buffer matching it,
// then bumps the render version in both branches so views redraw.
void EditorViewModel::refreshBackdropAndPixelEffects() {
    if (!m_document) {
        setBackdropBaseImage({});
        m_cachedCanvasPixelBuffer.reset();
        notify(Field::cachedCanvasPixelBuffer);
    } else {
        const QImage& current = m_document->currentImage;
        const bool hasEffects = std::ranges::any_of(m_document->annotations, &AnnotationItem::isPixelEffect);
        if (m_document->backdrop.isEnabled || hasEffects) {
            const std::optional<QImage> rendered = AnnotationCompositor::renderBackdropAndPixelEffects(
                current, m_document->annotations, m_document->backdrop);
            // If rendering fails, the plain image is shown in place of an empty canvas.
            const QImage image = rendered.value_or(current);
            setBackdropBaseImage(image);
            m_cachedCanvasPixelBuffer = CachedPixelBuffer::make(image);
        } else {
            // No pass at all: the raster is the image itself and one pixel copy serves both readouts.
            setBackdropBaseImage(current);
            // Reuses the base buffer when there is one, which is why rebuildBasePixelCache has to
            // run first after an image change.
            m_cachedCanvasPixelBuffer = m_cachedBasePixelBuffer ? m_cachedBasePixelBuffer : CachedPixelBuffer::make(current);
        }
        notify(Field::cachedCanvasPixelBuffer);
    }
    bumpRenderVersion();
}

void EditorViewModel::rebuildBasePixelCache() {
    m_cachedBasePixelBuffer = m_document ? CachedPixelBuffer::make(m_document->currentImage) : std::nullopt;
    notify(Field::cachedBasePixelBuffer);
}

void EditorViewModel::ensureGeometryBaseCacheFresh() {
    // A null image counts as stale even when the flag is clean, so clearing the image is enough to
    // force a rebuild.
    if (!m_geometryCacheDirty && !m_geometryBaseImage.isNull()) return;
    if (!m_document) {
        setGeometryBaseImage({});
    } else if (m_document->annotations.empty()) {
        setGeometryBaseImage(m_document->currentImage);
    } else {
        setGeometryBaseImage(AnnotationCompositor::renderBaseWithAnnotations(m_document->currentImage,
                                                                             m_document->annotations,
                                                                             m_document->spotlightDimOpacity)
                                 .value_or(m_document->currentImage));
    }
    m_geometryCacheDirty = false;
}

std::optional<QImage> EditorViewModel::flattenedBaseForGeometry() {
    ensureGeometryBaseCacheFresh();
    if (!m_document) return std::nullopt;
    // Falls back to the current image so that callers with an open document get an image even if
    // the cache is null.
    return m_geometryBaseImage.isNull() ? m_document->currentImage : m_geometryBaseImage;
}

// Comparing with the original takes priority over both caches. A null cache falls back to the
// current image, and this const getter does not rebuild anything.
QImage EditorViewModel::displayedImage() const {
    if (!m_document) return {};
    if (m_isComparingOriginal) return m_document->originalImage;
    const QImage& cache = m_currentTool.geometryTool() ? m_geometryBaseImage : m_backdropBaseImage;
    return cache.isNull() ? m_document->currentImage : cache;
}

// MARK: - Zoom

double EditorViewModel::effectiveZoomScale() const {
    return m_isFitToWindow ? m_fittedScale : m_zoomScale;
}

bool EditorViewModel::isActualSizeMode() const {
    // The tolerance absorbs rounding: 1.004 still counts as actual size, 1.01 does not.
    return !m_isFitToWindow && std::abs(m_zoomScale - 1) < 0.005;
}

void EditorViewModel::zoomIn() {
    if (!m_document) return;
    // The margin keeps a scale just below a step from moving by an invisible amount: 0.996 becomes
    // 1.001 and goes on to 1.25, while 0.98 becomes 0.985 and goes to 1.0. The scale is read
    // before fit mode is switched off, so zooming continues from the fitted size.
    const double c = effectiveZoomScale() + 0.005;
    const auto* step = std::ranges::find_if(zoomLadder, [c](double s) { return s > c; });
    setIsFitToWindow(false);
    setZoomScale(step == zoomLadder.end() ? maximumZoom : *step);
}

void EditorViewModel::zoomOut() {
    if (!m_document) return;
    const double c = effectiveZoomScale() - 0.005;
    double target = minimumZoom;
    for (double s : zoomLadder) {
        // The last match wins, giving the largest smaller step: 1.25 is lowered to 1.245 and lands
        // on 1.0. With no smaller step the target stays at the minimum.
        if (s < c) target = s;
    }
    setIsFitToWindow(false);
    setZoomScale(target);
}

void EditorViewModel::applySmoothZoom(double factor) {
    // Also refuses NaN.
    if (!m_document || !(factor > 0)) return;
    // The factor multiplies the scale on screen and the result is clamped: 1.5 at scale 5 gives
    // 7.5, limited to 6.
    const double target = std::min(std::max(factor * effectiveZoomScale(), minimumZoom), maximumZoom);
    setIsFitToWindow(false);
    setZoomScale(target);
}

// Fit goes to 100%, 100% goes to fit, and any other zoom goes to 100% first.
void EditorViewModel::toggleActualSizeOrFit() {
    if (!m_document) return;
    if (m_isFitToWindow) {
        setIsFitToWindow(false);
        setZoomScale(1);
    } else if (isActualSizeMode()) {
        setIsFitToWindow(true);
    } else {
        setZoomScale(1);
    }
}

// MARK: - Marquee geometry

AnnotationCompositor::CanvasLayout EditorViewModel::currentCanvasLayout() const {
    if (!m_document) return {};
    const QSizeF size = m_document->currentImage.size();
    // Geometry tools work on the image without its backdrop, so the canvas is the image itself
    // with its origin at zero. This matches the raster displayedImage picks for those tools.
    if (m_currentTool.geometryTool()) return {size, QRectF(QPointF(), size)};
    return AnnotationCompositor::canvasLayout(size, m_document->backdrop);
}

// The result is in canvas pixels, backdrop included, so callers that need image pixels must
// subtract the image rect's origin, as baseImageForOCR does. A stored selection is ignored while
// the marquee is inactive.
std::optional<QRect> EditorViewModel::selectionPixels() const {
    if (!m_imageMarqueeActive || !m_imageSelection || !m_document) return std::nullopt;
    const QSizeF canvas = currentCanvasLayout().canvasSize;
    return MarqueeGeometry::selectionPixelRect(int(std::round(canvas.width())), int(std::round(canvas.height())),
                                               *m_imageSelection);
}

// Returns -1 for an unknown id, and also without a document, because annotations() is then empty.
// The index holds only until the list changes.
int EditorViewModel::indexOf(const QUuid& id) const {
    const auto& items = annotations();
    const auto it = std::ranges::find(items, id, &AnnotationItem::id);
    return it == items.end() ? -1 : int(it - items.begin());
}

/*
 * Runs the life of the open document: a picture comes in, replaces the document, and the state and
 * caches that depend on it are built again. Undo, redo and revert end in the same
 * syncStateFromCurrentImage(), so drafts and caches follow whichever picture is current. Two
 * rasters are kept for display, one with backdrop and pixel effects and one with annotations drawn
 * in for the geometry tools. displayedImage() picks between them, and currentCanvasLayout() makes
 * the same tool check so that coordinates fit the choice.
 */
#include "State/Editor/EditorViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/ExactEquality.h"
#include "Models/L10n.h"
#include "Models/MarqueeGeometry.h"
#include "Platform/Desktop/Clipboard.h"
#include "State/BackgroundWork.h"
#include "State/ClipboardImagePaste.h"
#include "State/Editor/HoverReadoutState.h"
#include "Platform/Desktop/ContinueWhileAlive.h"

#include <QFileInfo>
#include <QPointer>

#include <array>
#include <cmath>

// A store through a setter notifies only a change.
#define EDITOR_STORE(type, name, setter, storage)              \
    void EditorViewModel::setter(type value) {                 \
        const bool same = ExactEquality::same(storage, value); \
        storage = std::move(value);                            \
        if (!same) notify(Field::name);                        \
    }
#define EDITOR_FIELD_SETTER(type, name, setter, initial) EDITOR_STORE(type, name, setter, name##_)
// A row with a group writes into that group's struct: setZoomScale(2) stores zoom_.scale and
// notifies Field::zoomScale.
#define EDITOR_TOOL_FIELD_SETTER(type, name, setter, group, member) EDITOR_STORE(type, name, setter, group##_.member)
EDITOR_TOOL_SETTINGS(EDITOR_TOOL_FIELD_SETTER)
EDITOR_VIEW_SETTINGS(EDITOR_FIELD_SETTER)
EDITOR_OWN_FIELDS(EDITOR_FIELD_SETTER)
#undef EDITOR_TOOL_FIELD_SETTER
#undef EDITOR_FIELD_SETTER
#undef EDITOR_STORE

namespace {

constexpr std::chrono::milliseconds toastDuration(2400);

// annotations() returns a reference, so the empty list it gives without a document has to outlive
// the call.
const std::vector<AnnotationItem> noAnnotations;

}  // namespace

EditorViewModel::EditorViewModel(Clipboard& clipboard, TextRecognizer& recognizer, QObject* parent)
    : QObject(parent),
      clipboard_(clipboard),
      recognizer_(recognizer),
      hoverState_(new HoverReadoutState(this)),
      // One file at a time: only the first that reads is opened, at full size.
      loader_(new ImageLoader(1, this)),
      opening_(*loader_, this) {}

EditorViewModel::~EditorViewModel() {
    cancelOCR();
    cancelTextDetection();
    // Background recognition reads recognizer_, which may go right after us: let the cancelled work end.
    BackgroundWork::waitForRunning(this);
}

const std::vector<AnnotationItem>& EditorViewModel::annotations() const {
    return document_ ? document_->annotations : noAnnotations;
}

BackdropConfig EditorViewModel::backdrop() const { return document_ ? document_->backdrop : BackdropConfig{}; }

double EditorViewModel::spotlightDimOpacity() const { return document_ ? document_->spotlightDimOpacity : 0.55; }

int EditorViewModel::nextCounterNumber() const { return document_ ? document_->nextCounterNumber : 1; }

// With "A" shown at 0 ms and "B" at 1000 ms, the check at 2400 ms finds "B" and leaves it; the
// check for "B" clears it at 3400 ms.
void EditorViewModel::showToast(const QString& message) {
    setToastMessage(message);
    // Never cancelled: a later toast with another text simply outlives this check.
    timers_->singleShot(toastDuration, this, [this, message] {
        if (toastMessage_ == message) setToastMessage(std::nullopt);
    });
}

void EditorViewModel::bumpRenderVersion() {
    ++annotationRenderVersion_;
    notify(Field::annotationRenderVersion);
}

// MARK: - Loading and history

void EditorViewModel::replaceDocument(ImageDocument document) {
    // Another document makes an open text edit meaningless: its id and draft belong to the old one.
    cancelTextEditing();
    document_ = std::move(document);
    documentChanged();
}

void EditorViewModel::loadImage(const QImage& image, const std::optional<QString>& name,
                                const std::optional<QUrl>& preferredExportDirectory) {
    // Stopped first, so that a file still being read cannot replace this picture later.
    stopOpening();
    replaceDocument(ImageDocument(ImageIOHelper::normalize(image, 1), std::nullopt, name));
    setPreferredExportDirectoryURL(preferredExportDirectory);
    runOpeningResets();
}

// Needs the new document in place, because the closing sync reads its current image.
void EditorViewModel::runOpeningResets() {
    replaceSelection({});
    setIsComparingOriginal(false);
    setIsFitToWindow(true);
    setZoomScale(1);
    hoverState_->clearHover();
    syncStateFromCurrentImage();
}

// Puts everything derived from the current image back in step with it. Annotations and undo
// history stay as they are.
void EditorViewModel::syncStateFromCurrentImage() {
    closeChatReview();
    setChatSelectionPixels(std::nullopt);
    setImageSelection(std::nullopt);
    cancelOCR();
    setRotateAngle(0);
    setStraightenAngle(0);
    resetCropDraft();
    syncResizeFromCurrentImage();
    geometryCacheDirty_ = true;
    setGeometryBaseImage({});
    // Has to come before the refresh below, which may share this buffer; in the other order it
    // would share the previous picture's pixels.
    rebuildBasePixelCache();
    refreshBackdropAndPixelEffects();
    invalidateTextDetectionIfBaseImageChanged();
    if (currentTool_ == ActiveEditorTool::annotation(AnnotationTool::blurErase) || imageMarqueeActive_) {
        ensureTextRegionsDetectedIfNeeded();
    }
    // A geometry tool shows its raster at once, and the const displayedImage() cannot render it,
    // so it is made here.
    if (currentTool_.geometryTool()) ensureGeometryBaseCacheFresh();
}

// Call it before the change: the snapshot holds the document as it is at this moment.
void EditorViewModel::recordUndoBeforeMutation(const QString& label) {
    if (!document_) return;
    document_->pushUndoSnapshot(label);
    documentChanged();
}

void EditorViewModel::undo() { stepHistory(&ImageDocument::undo, QStringLiteral("已撤销")); }

void EditorViewModel::redo() { stepHistory(&ImageDocument::redo, QStringLiteral("已重做")); }

// When the step returns false, nothing is refreshed and no toast appears.
void EditorViewModel::stepHistory(bool (ImageDocument::*step)(), const QString& toastKey) {
    commitTextEditingIfNeeded();
    if (!document_ || !((*document_).*step)()) return;
    documentChanged();
    keepOnlyExistingSelection();
    syncStateFromCurrentImage();
    showToast(L10n::text(toastKey));
}

// With A and B selected, a step that removes B leaves only A selected.
void EditorViewModel::keepOnlyExistingSelection() {
    QSet<QUuid> kept;
    for (const QUuid& id : std::as_const(selectedAnnotationIDs_)) {
        if (indexOf(id) >= 0) kept.insert(id);
    }
    setSelectedAnnotationIDs(kept);
}

void EditorViewModel::revertToOriginal() {
    commitTextEditingIfNeeded();
    if (!document_ || !document_->hasChanges()) return;
    document_->revertToOriginal();
    documentChanged();
    replaceSelection({});
    syncStateFromCurrentImage();
    showToast(L10n::text(QStringLiteral("已还原为原图")));
}

// MARK: - Render caches

void EditorViewModel::setBackdropBaseImage(const QImage& image) {
    // The key identifies the pixel data without comparing it, so an equal picture rendered anew
    // counts as a change, while two null images count as the same.
    const bool same = backdropBaseImage_.cacheKey() == image.cacheKey();
    backdropBaseImage_ = image;
    if (!same) notify(Field::backdropBaseImage);
}

void EditorViewModel::setGeometryBaseImage(const QImage& image) {
    const bool same = geometryBaseImage_.cacheKey() == image.cacheKey();
    geometryBaseImage_ = image;
    if (!same) notify(Field::geometryBaseImage);
}

void EditorViewModel::refreshBackdropAndPixelEffects() {
    if (!document_) {
        setBackdropBaseImage({});
        cachedCanvasPixelBuffer_.reset();
        notify(Field::cachedCanvasPixelBuffer);
    } else {
        const QImage& current = document_->currentImage;
        const bool hasEffects = std::ranges::any_of(document_->annotations, &AnnotationItem::isPixelEffect);
        // Compositing runs only when it would alter the picture: an enabled backdrop or at least
        // one pixel effect.
        if (document_->backdrop.isEnabled || hasEffects) {
            const std::optional<QImage> rendered = AnnotationCompositor::renderBackdropAndPixelEffects(
                current, document_->annotations, document_->backdrop);
            // If rendering fails, the plain picture is shown in its place.
            const QImage image = rendered.value_or(current);
            setBackdropBaseImage(image);
            cachedCanvasPixelBuffer_ = CachedPixelBuffer::make(image);
        } else {
            // No pass at all: the raster is the image itself and one pixel copy serves both readouts.
            setBackdropBaseImage(current);
            cachedCanvasPixelBuffer_ =
                cachedBasePixelBuffer_ ? cachedBasePixelBuffer_ : CachedPixelBuffer::make(current);
        }
        notify(Field::cachedCanvasPixelBuffer);
    }
    bumpRenderVersion();
}

void EditorViewModel::rebuildBasePixelCache() {
    cachedBasePixelBuffer_ = document_ ? CachedPixelBuffer::make(document_->currentImage) : std::nullopt;
    notify(Field::cachedBasePixelBuffer);
}

void EditorViewModel::ensureGeometryBaseCacheFresh() {
    // A null raster is rendered again even when the flag says it is fresh.
    if (!geometryCacheDirty_ && !geometryBaseImage_.isNull()) return;
    if (!document_) {
        setGeometryBaseImage({});
    } else if (document_->annotations.empty()) {
        setGeometryBaseImage(document_->currentImage);
    } else {
        setGeometryBaseImage(AnnotationCompositor::renderBaseWithAnnotations(
                                 document_->currentImage, document_->annotations, document_->spotlightDimOpacity)
                                 .value_or(document_->currentImage));
    }
    geometryCacheDirty_ = false;
}

// The picture with its annotations drawn in, brought up to date first; none without a document.
std::optional<QImage> EditorViewModel::flattenedBaseForGeometry() {
    ensureGeometryBaseCacheFresh();
    if (!document_) return std::nullopt;
    return geometryBaseImage_.isNull() ? document_->currentImage : geometryBaseImage_;
}

QImage EditorViewModel::displayedImage() const {
    if (!document_) return {};
    // Comparing wins over the active tool, so the original shows even while a geometry tool is
    // chosen.
    if (isComparingOriginal_) return document_->originalImage;
    const QImage& cache = currentTool_.geometryTool() ? geometryBaseImage_ : backdropBaseImage_;
    return cache.isNull() ? document_->currentImage : cache;
}

// MARK: - Marquee geometry

AnnotationCompositor::CanvasLayout EditorViewModel::currentCanvasLayout() const {
    if (!document_) return {};
    const QSizeF size = document_->currentImage.size();
    // Geometry tools leave the backdrop out: an 800 by 600 picture gives an 800 by 600 canvas with
    // the picture at its origin.
    if (currentTool_.geometryTool()) return {size, QRectF(QPointF(), size)};
    return AnnotationCompositor::canvasLayout(size, document_->backdrop);
}

std::optional<QRect> EditorViewModel::selectionPixels() const {
    // A selection that is still stored does not count while the marquee is off.
    if (!imageMarqueeActive_ || !imageSelection_ || !document_) return std::nullopt;
    const QSizeF canvas = currentCanvasLayout().canvasSize;
    return MarqueeGeometry::selectionPixelRect(int(std::round(canvas.width())), int(std::round(canvas.height())),
                                               *imageSelection_);
}

// A linear search; the index holds only until the list changes, and -1 means no such annotation.
int EditorViewModel::indexOf(const QUuid& id) const {
    const auto& items = annotations();
    const auto it = std::ranges::find(items, id, &AnnotationItem::id);
    return it == items.end() ? -1 : int(it - items.begin());
}

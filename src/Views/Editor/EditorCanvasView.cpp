/*
 * Shows the base image with its annotations and works out what lies under the pointer. The widget
 * paints the raster and a child layer over it paints the annotations, drafts and highlights, so a
 * drag can repaint the layer alone. Mouse moves are mapped from view points to base pixels and go
 * either to the running gesture or to the hover highlight and cursor. Changes in the editor state
 * come in through syncFromViewModel, which compares keys and versions to decide which layer needs
 * repainting. When a highlighter is present, the raster moves into the overlay, and baseHidden_
 * keeps both layers agreed on who paints it.
 */
#include "Views/Editor/EditorCanvasView.h"

#include "Engine/Editor/AnnotationGeometry.h"
#include "Engine/Editor/EditorCanvasMapping.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Common/PaintedLayer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool holdsHighlighter(const AnnotationItem& item) {
    return std::holds_alternative<AnnotationKinds::Highlighter>(item.kind);
}

}  // namespace

EditorCanvasView::EditorCanvasView(EditorViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      overlay_(new PaintedLayer(
          [this](QPainter& painter, QWidget&, const QRect& dirty) { paintOverlay(painter, dirty); }, this)) {
    // Without tracking, Qt sends moves only while a button is held, and hover highlight, readout
    // and cursor would not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    overlay_->setGeometry(rect());
}

EditorCanvasView::~EditorCanvasView() = default;

void EditorCanvasView::setCanvasLayout(const AnnotationCompositor::CanvasLayout& layout) {
    if (canvasLayout_ == layout) return;
    canvasLayout_ = layout;
    update();
}

QPointF EditorCanvasView::viewToCanvasPixel(QPointF viewPoint) const {
    return EditorCanvasMapping::viewToCanvasPixel(viewPoint, QSizeF(size()), canvasLayout_.canvasSize);
}

// Annotations are stored in base pixels, so hit tests and gestures use this mapping. It needs the
// full layout, where the canvas mapping above needs just the canvas size.
QPointF EditorCanvasView::viewToBasePixel(QPointF viewPoint) const {
    return EditorCanvasMapping::viewToBasePixel(viewPoint, QSizeF(size()), canvasLayout_);
}

QPointF EditorCanvasView::basePixelToView(QPointF basePoint) const {
    return EditorCanvasMapping::basePixelToView(basePoint, QSizeF(size()), canvasLayout_);
}

QRectF EditorCanvasView::baseRectToView(const QRectF& baseRect) const {
    return EditorCanvasMapping::baseRectToView(baseRect, QSizeF(size()), canvasLayout_);
}

bool EditorCanvasView::isEditedText(const AnnotationItem& item) const {
    return vm_ && vm_->isEditingText() && vm_->editingTextID() == item.id;
}

// Handles can be hit only when exactly one annotation is selected and its text is not being
// edited. If several lie within reach, the first in the order of AnnotationGeometry::handles wins,
// not the nearest.
std::optional<EditorCanvasView::HandleHit> EditorCanvasView::hitHandle(QPointF basePoint) const {
    if (!vm_) return std::nullopt;
    const std::optional<AnnotationItem> item = vm_->singleSelectedAnnotation();
    if (!item || isEditedText(*item)) return std::nullopt;
    // The comparison runs in base pixels, so the tolerance is derived from the view width and the
    // canvas width together.
    const double tolerance = EditorCanvasMapping::handleTolerance(width(), canvasLayout_.canvasSize.width());
    for (const AnnotationHandle& handle : AnnotationGeometry::handles(*item)) {
        const QPointF d = handle.position - basePoint;
        if (std::hypot(d.x(), d.y()) <= tolerance) return HandleHit{*item, handle};
    }
    return std::nullopt;
}

std::optional<AnnotationItem> EditorCanvasView::hitTopAnnotation(QPointF basePoint) const {
    if (!vm_) return std::nullopt;
    const double tolerance = EditorCanvasMapping::annotationTolerance(width(), canvasLayout_.canvasSize.width());
    const std::vector<AnnotationItem>& items = vm_->annotations();
    // Goes from the last item to the first, so the later one wins where two overlap. The result is
    // a copy and stays valid when the list changes.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (isEditedText(*it)) continue;
        if (AnnotationGeometry::hitTest(*it, basePoint, tolerance)) return *it;
    }
    return std::nullopt;
}

bool EditorCanvasView::hasVisibleOverlayContent() const {
    if (!vm_) return false;
    return !vm_->annotations().empty() || draftAnnotation_ || !vm_->selectedAnnotationIDs().isEmpty() ||
           selectionMarquee_ || hoveredAnnotationID_ || hoveredTextTargetRect_ || !dragMatchedTextRects_.empty();
}

bool EditorCanvasView::hasActiveHighlighter() const {
    // The draft counts as well, so the raster changes layers as soon as a stroke is being drawn,
    // not when it is committed.
    if (draftAnnotation_ && holdsHighlighter(*draftAnnotation_)) return true;
    if (!vm_) return false;
    return std::ranges::any_of(vm_->annotations(), holdsHighlighter);
}

void EditorCanvasView::invalidateOverlay() {
    const bool highlighter = hasActiveHighlighter();
    // When the first highlighter appears or the last one goes, the raster changes layers, so the
    // base needs a repaint too. In other cases the overlay is enough.
    if (baseHidden_ != highlighter) {
        baseHidden_ = highlighter;
        update();
    }
    overlay_->update();
}

// Called with a version number that tells whether the annotations need redrawing. The base image
// and the highlighter state are checked separately, so either can repaint the base even if the
// version is unchanged.
void EditorCanvasView::syncFromViewModel(int renderVersion) {
    if (!vm_) return;
    bool forceRedraw = false;
    if (hoveredAnnotationID_) {
        const QUuid id = *hoveredAnnotationID_;
        // The hovered item may have been deleted or selected, or the tool changed, without any
        // mouse move. These conditions repeat those of updateHoverHighlight and must stay in step
        // with them.
        const bool valid = vm_->activeTool() == ActiveEditorTool::annotation(AnnotationTool::select) &&
                           !vm_->imageMarqueeActive() && !vm_->isEditingText() &&
                           !vm_->selectedAnnotationIDs().contains(id) &&
                           std::ranges::any_of(vm_->annotations(), [&](const AnnotationItem& a) { return a.id == id; });
        if (!valid) {
            hoveredAnnotationID_.reset();
            forceRedraw = true;
        }
    }
    const QImage& image = vm_->backdropBaseImage();
    // QImage gives changed contents a new cache key, so this finds a new raster without comparing
    // pixels.
    if (image.cacheKey() != lastBaseImageKey_) {
        lastBaseImageKey_ = image.cacheKey();
        update();
    }
    const bool highlighter = hasActiveHighlighter();
    if (baseHidden_ != highlighter) {
        baseHidden_ = highlighter;
        update();
    }
    if (renderVersion != lastSyncedVersion_ || forceRedraw) {
        // An annotation may have moved under a resting pointer, so the hover is worked out again
        // from the last known position.
        updateHoverHighlight(lastPointerViewPoint_);
        lastSyncedVersion_ = renderVersion;
        // A drag already asked for the area it changed.
        if (!partialRepaintRequested_ || forceRedraw) overlay_->update();
    }
}

void EditorCanvasView::updateHoverHighlight(std::optional<QPointF> viewPoint) {
    // Kept for syncFromViewModel, which has no mouse event of its own. An empty value means the
    // pointer has left the view.
    lastPointerViewPoint_ = viewPoint;
    const bool inside = viewPoint && QRectF(rect()).contains(*viewPoint);
    std::optional<QRectF> target;
    if (vm_ && vm_->activeTool() == ActiveEditorTool::annotation(AnnotationTool::blurErase) && !interaction_ &&
        inside) {
        // Read from the application because some callers, such as the sync, have no event to take
        // the modifiers from.
        const bool wholeLine = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        if (const auto hit = vm_->detectedTextLayout().hitTarget(viewToBasePixel(*viewPoint), wholeLine))
            target = hit->rect;
    }
    // Repaints on a change alone, so moving within the same target costs no drawing.
    if (target != hoveredTextTargetRect_) {
        hoveredTextTargetRect_ = target;
        invalidateOverlay();
    }
    std::optional<QUuid> hovered;
    if (inside && vm_ && vm_->activeTool() == ActiveEditorTool::annotation(AnnotationTool::select) &&
        !vm_->imageMarqueeActive() && !interaction_ && !vm_->isEditingText()) {
        const QPointF base = viewToBasePixel(*viewPoint);
        // Over a handle no item is highlighted, since a press there would take the handle.
        if (!hitHandle(base)) {
            if (const auto item = hitTopAnnotation(base); item && !vm_->selectedAnnotationIDs().contains(item->id))
                hovered = item->id;
        }
    }
    if (hovered != hoveredAnnotationID_) {
        hoveredAnnotationID_ = hovered;
        invalidateOverlay();
    }
}

// Follows the order of handlePress, handle before body before tool, so that the cursor shows what
// a press would do.
void EditorCanvasView::updateCursor(QPointF viewPoint) {
    if (vm_ && vm_->spaceHandVisible()) return;  // space-bar panning owns the cursor
    if (!vm_) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (interaction_ &&
        (std::holds_alternative<DragHandle>(*interaction_) || std::holds_alternative<MoveItems>(*interaction_))) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    const QPointF base = viewToBasePixel(viewPoint);
    if (const auto hit = hitHandle(base)) {
        // Handles that change the width get the horizontal resize cursor, the rest the pointing
        // hand.
        setCursor(hit->handle.kind == AnnotationHandleKind::resizeWidth ? Qt::SizeHorCursor : Qt::PointingHandCursor);
        return;
    }
    const std::optional<AnnotationTool> tool = vm_->activeTool().annotationTool();
    if (!tool) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (*tool == AnnotationTool::freehand || *tool == AnnotationTool::highlighter || *tool == AnnotationTool::ruler) {
        setCursor(Qt::CrossCursor);
    } else if (hitTopAnnotation(base)) {
        setCursor(Qt::OpenHandCursor);
    } else if (*tool == AnnotationTool::select || *tool == AnnotationTool::backdrop) {
        setCursor(Qt::ArrowCursor);
    } else if (*tool == AnnotationTool::text) {
        setCursor(Qt::IBeamCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

void EditorCanvasView::updateHoverReadout(QPointF viewPoint) {
    // Both spaces have their origin top left here, so the view point needs no flip.
    vm_->updateHover(viewToCanvasPixel(viewPoint), viewPoint);
}

void EditorCanvasView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // Tested before the bounds check, because Qt keeps sending moves to the pressed widget outside
    // its edges and the drag must go on there.
    if (event->buttons() & Qt::LeftButton) {
        handleDrag(p, event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    if (!vm_ || !QRectF(rect()).contains(p)) return;
    updateHoverReadout(p);
    updateHoverHighlight(p);
    updateCursor(p);
}

void EditorCanvasView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!vm_) return;
    vm_->hoverState().clearHover();
    // Also forgets the last pointer position, so a later sync does not bring the highlight back.
    updateHoverHighlight(std::nullopt);
    if (!vm_->spaceHandVisible()) setCursor(Qt::ArrowCursor);
}

void EditorCanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    if (hasVisibleOverlayContent()) overlay_->update();
}

const QPixmap& EditorCanvasView::scaledBase(const QImage& image) {
    // The copy is made in device pixels for a sharp result: a 400 by 300 view at ratio 2 needs 800
    // by 600. It is rebuilt when the image key or this size changes, so repaints in between reuse
    // it.
    const QSize target = size() * devicePixelRatio();
    const qint64 key = image.cacheKey();
    if (scaledBaseKey_ != key || scaledBase_.size() != target) {
        scaledBase_ = QPixmap::fromImage(image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaledBase_.setDevicePixelRatio(devicePixelRatio());
        scaledBaseKey_ = key;
    }
    return scaledBase_;
}

void EditorCanvasView::paintBaseRaster(QPainter& painter, const QRect& exposed) {
    if (!vm_ || width() <= 0 || height() <= 0) return;
    const QImage& image = vm_->backdropBaseImage();
    if (image.isNull()) return;
    const QSizeF device = QSizeF(size()) * devicePixelRatio();
    // Shrunk (fit zoom): one smooth scaled copy, blitted. Enlarged: only the exposed part is sampled.
    if (device.width() * device.height() <= double(image.width()) * image.height()) {
        painter.drawPixmap(
            exposed, scaledBase(image),
            QRectF(QRectF(exposed).topLeft() * devicePixelRatio(), QSizeF(exposed.size()) * devicePixelRatio()));
        return;
    }
    // The enlarged view does not use the scaled copy, so its memory is released; resetting the key
    // makes the next shrunk paint build it again.
    scaledBase_ = QPixmap();
    scaledBaseKey_ = 0;
    const double fx = image.width() / double(width());
    const double fy = image.height() / double(height());
    // Maps the exposed part back into the image. With 200 image pixels across an 800 wide view, fx
    // is 0.25, and an exposed strip at x 400 of width 80 reads from x 100 over 20 pixels.
    const QRectF source(exposed.x() * fx, exposed.y() * fy, exposed.width() * fx, exposed.height() * fy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(exposed), image, source);
}

void EditorCanvasView::paintEvent(QPaintEvent* event) {
    if (baseHidden_) return;  // the overlay paints the raster under its highlighters
    QPainter painter(this);
    paintBaseRaster(painter, event->rect());
}

// Asks for a repaint of the area the item leaves and the one it enters; both are needed to remove
// its old image.
void EditorCanvasView::repaintAround(const AnnotationItem& before, const AnnotationItem& after) {
    if (before.isSpotlight() || after.isSpotlight()) {
        overlay_->update();  // the dimming covers the whole canvas
        return;
    }
    // Room for line caps, shadows and text outlines in the image, and handles and frames on screen.
    constexpr double imageMargin = 24;
    constexpr double screenMargin = 16;
    // The image margin is added before the mapping and shrinks or grows with the zoom, while the
    // screen margin is added after it and stays fixed. At half size that makes 24 × 0.5 + 16 = 28
    // view points on each side.
    const QRectF a = baseRectToView(
        AnnotationGeometry::boundingRect(before).adjusted(-imageMargin, -imageMargin, imageMargin, imageMargin));
    const QRectF b = baseRectToView(
        AnnotationGeometry::boundingRect(after).adjusted(-imageMargin, -imageMargin, imageMargin, imageMargin));
    // toAlignedRect rounds outwards, so partly covered edge pixels are repainted as well.
    overlay_->update(a.united(b).adjusted(-screenMargin, -screenMargin, screenMargin, screenMargin).toAlignedRect());
}

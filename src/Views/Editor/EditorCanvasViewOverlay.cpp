// The canvas view's overlay: every vector annotation, live, over the raster the canvas shows, then
// the interaction marks (link preview, text targets, draft blur box, hover mark, selection frames
// and handles, rubber band) at a constant size on screen.
#include "Views/Editor/EditorCanvasView.h"

#include "Engine/Editor/AnnotationCompositor.h"
#include "Engine/Editor/AnnotationGeometry.h"
#include "Engine/DropShadow.h"
#include "Engine/Editor/EditorCanvasMapping.h"
#include "State/Editor/EditorViewModel.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor selectionBlue = QColor::fromRgbF(0.24f, 0.56f, 1);
const QColor handleOrange = QColor::fromRgbF(1, 0.58f, 0.05f);

// Qt counts dash lengths in pen widths; these are given in points.
QPen dashedPen(const QColor& color, double width, double on, double off) {
    // QPen takes its dash pattern in multiples of the pen width, hence the division: 5 on and 3
    // off at width 1.3 become about 3.85 and 2.31. The width must not be zero. The flat cap keeps
    // each dash at its given length; a square cap would add half a width at both ends and narrow
    // the gaps.
    QPen pen(color, width);
    pen.setDashPattern({on / width, off / width});
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The fill goes down first, so the inner half of the stroke, which straddles the path's edge,
// stays visible on top of it.
void fillAndStroke(QPainter& painter, const QPainterPath& path, const QColor& fill, const QPen& pen) {
    painter.fillPath(path, fill);
    painter.strokePath(path, pen);
}

// Draws one handle centred on c, which is in widget points, so its size doesn't depend on the
// zoom. The kind picks the outline and colours; the steps after the switch are the same for all
// kinds.
void drawHandle(QPainter& painter, QPointF c, AnnotationHandleKind kind, double dpr) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QColor fill = Qt::white;
    QPen pen(selectionBlue, 2);
    switch (kind) {
    case AnnotationHandleKind::standard: path.addEllipse(c, 5.2, 5.2); break;
    case AnnotationHandleKind::pointer:
        path.addEllipse(c, 5.8, 5.8);
        fill = handleOrange;
        pen = QPen(Qt::white, 2);
        break;
    case AnnotationHandleKind::bend:
        path.moveTo(c + QPointF(0, -6.4));
        path.lineTo(c + QPointF(6.4, 0));
        path.lineTo(c + QPointF(0, 6.4));
        path.lineTo(c + QPointF(-6.4, 0));
        path.closeSubpath();
        fill = handleOrange;
        pen = QPen(Qt::white, 1.8);
        break;
    case AnnotationHandleKind::resizeWidth:
        // A pill 6.4 wide and 17 high around c; the corner radius is half the width, so both ends
        // are full half circles.
        path.addRoundedRect(QRectF(c.x() - 3.2, c.y() - 8.5, 6.4, 17), 3.2, 3.2);
        pen = QPen(selectionBlue, 1.6);
        break;
    }
    painter.save();
    // One point down on screen; the shadow helper works in device pixels.
    DropShadow::paint(painter, path, {QPointF(0, dpr), 3 * dpr, 0.45});
    fillAndStroke(painter, path, fill, pen);
    painter.restore();
}

}  // namespace

// Paints back to front. Annotations and the hover mark are drawn under a scaled painter in canvas
// units; the other marks are converted point by point and drawn in widget points, which keeps
// their line widths constant. The early return covers a view model that is already gone, since vm_
// is a QPointer, and empty sizes, for which no usable scale exists.
void EditorCanvasView::paintOverlay(QPainter& painter, const QRect& dirty) {
    const EditorViewModel* vm = vm_;
    const AnnotationCompositor::CanvasLayout& layout = canvasLayout();
    if (!vm || width() <= 0 || height() <= 0 || layout.canvasSize.width() <= 0 || layout.canvasSize.height() <= 0)
        return;
    const EditorCanvasMapping::Scale s = EditorCanvasMapping::scale(QSizeF(size()), layout.canvasSize);
    const std::optional<AnnotationTool> tool = vm->activeTool().annotationTool();
    const bool highlighter = hasActiveHighlighter();
    // The overlay is transparent, so with a highlighter the raster is painted into this layer too.
    // The annotations that follow then have the image's pixels beneath them in the same painter.
    if (highlighter) paintBaseRaster(painter, dirty);

    const std::optional<AnnotationItem>& draft = draftAnnotation();
    // A draft that is a pixel effect isn't passed to the compositor; a blur draft shows as a box
    // further down.
    const bool drawsDraft = draft && !draft->isPixelEffect();
    if (!vm->annotations().empty() || drawsDraft) {
        std::vector<AnnotationItem> withDraft;
        if (drawsDraft) {
            // The list is copied only while a draft has to be drawn. The draft goes last, as the
            // newest item.
            withDraft = vm->annotations();
            withDraft.push_back(*draft);
        }
        painter.save();
        painter.scale(s.sx, s.sy);
        // The id of the text being edited is handed over as hidden; the selection marks leave out
        // the same item.
        const std::optional<QUuid> hidden = vm->isEditingText() ? vm->editingTextID() : std::nullopt;
        AnnotationCompositor::drawAnnotations(painter, drawsDraft ? withDraft : vm->annotations(), layout,
                                              vm->backdropBaseImage(),
                                              vm->document() ? vm->spotlightDimOpacity() : 0.55, hidden);
        painter.restore();
    }

    if (const auto& link = connectionPreview()) {
        painter.setPen(dashedPen(palette().color(QPalette::Highlight), 1, 4, 3));
        painter.drawLine(basePixelToView(link->first), basePixelToView(link->second));
    }

    if (tool == AnnotationTool::blurErase) {
        QColor target = palette().color(QPalette::Highlight);
        target.setAlphaF(0.3f);
        // A hovered text target takes precedence: the rectangles matched by a drag are painted
        // only while nothing is hovered.
        if (const auto& hovered = hoveredTextTargetRect()) {
            painter.fillRect(baseRectToView(*hovered), target);
        } else {
            for (const QRectF& r : dragMatchedTextRects()) painter.fillRect(baseRectToView(r), target);
        }
    }

    if (draft) {
        if (const auto* region = std::get_if<AnnotationKinds::BlurErase>(&draft->kind)) {
            QPainterPath box;
            box.addRect(baseRectToView(region->rect));
            fillAndStroke(painter, box, QColor::fromRgbF(0.25f, 0.56f, 1, 0.22f),
                          dashedPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1.5, 5, 3));
        }
    }

    if (tool == AnnotationTool::select && !vm->isEditingText()) {
        // A selected item gets its own marks, so it has no hover mark. The id is looked up again
        // on each paint, and one that is no longer in the list draws nothing.
        if (const auto& id = hoveredAnnotationID(); id && !vm->selectedAnnotationIDs().contains(*id)) {
            const auto& items = vm->annotations();
            if (const auto it = std::ranges::find(items, *id, &AnnotationItem::id); it != items.end()) {
                painter.save();
                painter.scale(s.sx, s.sy);
                AnnotationCompositor::drawHoverHighlight(painter, *it, layout, std::min(s.sx, s.sy));
                painter.restore();
            }
        }
    }

    if (!vm->selectedAnnotationIDs().isEmpty()) drawSelectionOverlays(painter, *vm);

    if (const auto& band = selectionMarquee()) {
        QPainterPath path;
        path.addRect(baseRectToView(*band));
        fillAndStroke(painter, path, QColor::fromRgbF(0.25f, 0.56f, 1, 0.14f),
                      dashedPen(QColor::fromRgbF(0.25f, 0.56f, 1, 0.95f), 1.25, 5, 3));
    }
}

// Marks each selected item according to how many ids are selected. With several, each gets a
// dashed frame and no handles. A single item gets handles, plus a frame unless it is an arrow or a
// ruler.
void EditorCanvasView::drawSelectionOverlays(QPainter& painter, const EditorViewModel& vm) {
    const qsizetype n = vm.selectedAnnotationIDs().size();
    const double dpr = devicePixelRatioF();
    for (const AnnotationItem& item : vm.annotations()) {
        if (!vm.selectedAnnotationIDs().contains(item.id)) continue;
        if (vm.isEditingText() && vm.editingTextID() == item.id) continue;
        const auto* arrow = std::get_if<AnnotationKinds::ArrowLine>(&item.kind);
        if (n != 1 || (!arrow && !item.isRuler())) {
            QPainterPath frame;
            frame.addRoundedRect(baseRectToView(AnnotationGeometry::boundingRect(item)), 3, 3);
            painter.strokePath(frame, dashedPen(selectionBlue, 1.3, 5, 3));
        } else if (arrow && std::hypot(arrow->bendOffset.x(), arrow->bendOffset.y()) > 1) {
            painter.setPen(dashedPen(QColor::fromRgbF(1, 0.65f, 0.1f, 0.38f), 1, 3, 3));
            painter.drawLine(basePixelToView(arrow->start), basePixelToView(arrow->end));
        }
        if (n != 1) continue;
        for (const AnnotationHandle& handle : AnnotationGeometry::handles(item))
            drawHandle(painter, basePixelToView(handle.position), handle.kind, dpr);
    }
}

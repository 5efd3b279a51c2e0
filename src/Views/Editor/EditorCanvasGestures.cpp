// The pointer gestures of the editor canvas: press, drag and release for every annotation tool.
#include "Views/Editor/EditorCanvasView.h"

#include "Engine/Editor/AnnotationGeometry.h"
#include "Engine/Editor/CanvasDraftRules.h"
#include "Engine/Editor/EditorCanvasMapping.h"
#include "Models/L10n.h"
#include "Models/Overloaded.h"
#include "Models/RectMath.h"
#include "State/Editor/EditorViewModel.h"

#include <QMouseEvent>

#include <cmath>

using namespace AnnotationKinds;

namespace {

double length(QPointF d) { return std::hypot(d.x(), d.y()); }

// A rubber band of zero height (a horizontal drag) still crosses what it passes over.
bool overlaps(const QRectF& band, const QRectF& rect) {
    // The axis test expects the low edge before the high one, so both rectangles are standardized
    // first.
    const QRectF b = RectMath::standardized(band);
    const QRectF r = RectMath::standardized(rect);
    const auto axis = [](double a0, double a1, double b0, double b1) {
        const double lo = std::max(a0, b0);
        // Two spans that merely touch count as a hit if one of them has no extent. A flat band at
        // y 50 against a rectangle from 20 to 80 gives lo = hi = 50 and passes, while a band
        // ending at x 10 beside a rectangle starting at x 10 fails when both have width.
        const double hi = std::min(a1, b1);
        return lo < hi || (lo == hi && (a0 == a1 || b0 == b1));
    };
    return axis(b.left(), b.right(), r.left(), r.right()) && axis(b.top(), b.bottom(), r.top(), r.bottom());
}

QSet<QUuid> toggled(QSet<QUuid> ids, const QUuid& id) {
    // QSet::remove reports whether the id was there, so one call both tests and removes it. The
    // set is taken by value, so the caller's selection stays as it was.
    if (!ids.remove(id)) ids.insert(id);
    return ids;
}

}  // namespace

AnnotationItem EditorCanvasView::draftItem(AnnotationKind kind) const {
    AnnotationItem item;
    item.kind = std::move(kind);
    return item;
}

void EditorCanvasView::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class and start no gesture here.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    handlePress(event->position(), 1, event->modifiers().testFlag(Qt::ShiftModifier));
}

void EditorCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt reports the second press of a double click here; it is a press with a click count of 2.
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    handlePress(event->position(), 2, event->modifiers().testFlag(Qt::ShiftModifier));
}

void EditorCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    handleRelease(event->position(), event->modifiers().testFlag(Qt::ShiftModifier));
}

// Tries the meanings of a press in order of priority: ending a text edit, the double-click
// shortcuts, a handle, an annotation body, and last the tool's own gesture. What it stores in
// interaction_ decides what handleDrag and handleRelease do later.
void EditorCanvasView::handlePress(QPointF viewPoint, int clickCount, bool shift) {
    if (!vm_) return;
    EditorViewModel& vm = *vm_;
    const QPointF point = viewToBasePixel(viewPoint);
    clickedSelectedText_.reset();
    // A press during text editing just commits the text. It returns before interaction_ is set, so
    // dragging on from this press draws and moves nothing.
    if (vm.isEditingText()) {
        vm.commitTextEditingIfNeeded();
        setFocus(Qt::MouseFocusReason);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const std::optional<AnnotationTool> tool = vm.activeTool().annotationTool();
    // Without an annotation tool the press takes the focus and does nothing else.
    if (!tool) return;

    if (clickCount == 2) {
        // A double click on a bend handle straightens the arrow. A double click that matches
        // neither shortcut falls through and acts like an ordinary press.
        if (const auto hit = hitHandle(point); hit && hit->handle.kind == AnnotationHandleKind::bend) {
            AnnotationItem straight = hit->item;
            if (auto* arrow = std::get_if<ArrowLine>(&straight.kind)) {
                arrow->bendOffset = QPointF(0, 0);
                vm.updateAnnotation(straight, true, false);
                invalidateOverlay();
                return;
            }
        }
        if (const auto item = hitTopAnnotation(point); item && std::holds_alternative<Text>(item->kind)) {
            vm.beginEditingExistingText(*item);
            invalidateOverlay();
            return;
        }
    }

    // Per-press state starts fresh here. didRecordDragUndo_ in particular must be false, or the
    // coming drag would change annotations without recording an undo step.
    didRecordDragUndo_ = false;
    draggedPixelEffect_ = false;
    draftAnnotation_.reset();
    selectionMarquee_.reset();
    hoveredAnnotationID_.reset();

    // Handles come before bodies because they belong to the selected item and may lie over it or
    // over others; tested later, a press on one would move an item instead of reshaping it. This
    // holds for the drawing tools too.
    if (const auto hit = hitHandle(point)) {
        // The item is copied as it was at the press, and dragHandle works from that copy on each
        // move.
        interaction_ = DragHandle{hit->item.id, hit->handle.id, hit->item};
        setCursor(Qt::ClosedHandCursor);
        invalidateOverlay();
        return;
    }
    // These tools start a new stroke even on top of an existing annotation, where the others would
    // grab it. updateCursor uses the same three tools for its cross cursor, so the two lists must
    // agree.
    const bool alwaysDraws =
        *tool == AnnotationTool::freehand || *tool == AnnotationTool::highlighter || *tool == AnnotationTool::ruler;
    if (!alwaysDraws) {
        if (const auto item = hitTopAnnotation(point)) {
            // Shift toggles the item in the selection and returns without a gesture, so moving the
            // mouse afterwards drags nothing.
            if (*tool == AnnotationTool::select && shift) {
                vm.setSelectedAnnotationIDs(toggled(vm.selectedAnnotationIDs(), item->id));
                invalidateOverlay();
                return;
            }
            const QSet<QUuid>& selected = vm.selectedAnnotationIDs();
            // The text was already the sole selection before this press. It is remembered so that
            // handleRelease can open it for editing if no drag follows; the first click on a text
            // therefore selects it and the next one edits it.
            if (selected == QSet<QUuid>{item->id} && std::holds_alternative<Text>(item->kind))
                clickedSelectedText_ = item;
            // Pressing an item that is already part of a selection keeps the whole selection, so
            // that the group moves together. An unselected item replaces the selection before the
            // move snapshot below is taken.
            if (!selected.contains(item->id)) vm.setSelectedAnnotationIDs({item->id});
            MoveItems move{{}, point};
            for (const AnnotationItem& a : vm.annotations()) {
                if (vm.selectedAnnotationIDs().contains(a.id)) move.initialItems.insert(a.id, a);
            }
            interaction_ = std::move(move);
            setCursor(Qt::ClosedHandCursor);
            invalidateOverlay();
            return;
        }
    }
    // Reached when nothing was grabbed, or when a tool that draws over items is active; either way
    // the old selection is dropped before the new gesture.
    if (!vm.selectedAnnotationIDs().isEmpty()) vm.setSelectedAnnotationIDs({});
    startToolGesture(point, shift);
    invalidateOverlay();
}

// Needs an active annotation tool, which handlePress has checked, as the optional is dereferenced
// untested. Text, backdrop and the smart-edge ruler leave interaction_ empty, so they have no drag
// phase.
void EditorCanvasView::startToolGesture(QPointF point, bool shift) {
    EditorViewModel& vm = *vm_;
    switch (*vm.activeTool().annotationTool()) {
    case AnnotationTool::select: interaction_ = Marquee{point}; break;
    case AnnotationTool::arrowLine: interaction_ = DrawArrow{point}; break;
    case AnnotationTool::rectangle: interaction_ = DrawShape{point}; break;
    case AnnotationTool::text: vm.beginNewText(point); break;
    case AnnotationTool::counter:
        // The draft exists from the press on, so a click without any drag still places a counter
        // on release. The magnifier below does the same.
        interaction_ = DrawCounter{point};
        draftAnnotation_ =
            draftItem(Counter{point, std::nullopt, vm.nextCounterNumber(), vm.counterRadius(), vm.counterShape(),
                              vm.counterFillColor(), vm.counterTextColor(), vm.counterShowBorder()});
        break;
    case AnnotationTool::freehand: interaction_ = DrawFreehand{{point}}; break;
    case AnnotationTool::highlighter: interaction_ = DrawHighlighter{point, {point}}; break;
    case AnnotationTool::blurErase: {
        std::optional<QRectF> clicked;
        // The text under the press is kept for the case that the gesture ends as a click;
        // commitGesture then blurs or erases just this rectangle. Shift widens the target to the
        // whole line.
        if (const auto hit = vm.detectedTextLayout().hitTarget(point, shift)) clicked = hit->rect;
        interaction_ = DrawBlurErase{point, clicked, false};
        break;
    }
    case AnnotationTool::magnifier:
        interaction_ = DrawMagnifier{point};
        draftAnnotation_ =
            draftItem(Magnifier{point, vm.magnifierRadius(), vm.magnifierZoom(), vm.magnifierRoundedRect(),
                                vm.magnifierBorderColor(), vm.magnifierBorderWidth(), vm.magnifierHasShadow()});
        break;
    case AnnotationTool::spotlight: interaction_ = DrawSpotlight{point}; break;
    case AnnotationTool::ruler:
        // A smart-edge ruler takes the measurement already shown in the preview, so the press
        // itself commits it.
        if (RulerSubModes::isSmartEdge(vm.rulerSubMode())) {
            vm.commitSmartRulerPreview();
        } else {
            interaction_ = DrawRuler{point};
        }
        break;
    case AnnotationTool::backdrop: break;
    }
}

void EditorCanvasView::handleDrag(QPointF viewPoint, bool shift) {
    if (!vm_ || !interaction_) return;
    EditorViewModel& vm = *vm_;
    const QPointF point = viewToBasePixel(viewPoint);
    // mouseMoveEvent returns right after calling this method during a drag, so the hover readout
    // has to be updated here.
    vm.updateHover(viewToCanvasPixel(viewPoint), viewPoint);
    const auto spanned = [&](QPointF start) { return CanvasDraftRules::spannedRect(start, point, shift); };
    // Shift snaps the end point relative to the start, but not until the pointer is more than one
    // base pixel away, since a shorter drag gives no usable direction.
    const auto snapped = [&](QPointF start) {
        return shift && length(point - start) > 1 ? AnnotationGeometry::snapPoint(point, start) : point;
    };
    // Each handler rebuilds the draft from the start point and the current tool settings. The
    // gesture passed in refers into interaction_ itself, so a handler that changes it works on a
    // copy and stores that back as its last use.
    std::visit(
        Overloaded{
            [&](const MoveItems& g) { moveItems(g, point); },
            [&](const DragHandle& g) { dragHandle(g, point, shift); },
            [&](const DrawBlurErase& g) { dragBlurErase(g, point, shift); },
            [&](const Marquee& g) {
        const QPointF d = point - g.startBasePoint;
        // Built from minimum and absolute difference so that a drag in any direction gives a
        // positive size: from (50, 40) to (20, 60) the band is at (20, 40) with size 30 by 20.
        selectionMarquee_ = QRectF(std::min(point.x(), g.startBasePoint.x()), std::min(point.y(), g.startBasePoint.y()),
                                   std::abs(d.x()), std::abs(d.y()));
        invalidateOverlay();
            },
            [&](const DrawArrow& g) {
        draftAnnotation_ =
            draftItem(ArrowLine{g.startBasePoint, snapped(g.startBasePoint), QPointF(0, 0), vm.arrowBodyStyle(),
                                vm.arrowHeadStyle(), vm.lineDashStyle(), vm.strokeWidth(), vm.strokeColor()});
        invalidateOverlay();
        },
        [&](const DrawShape& g) {
        draftAnnotation_ = draftItem(Shape{spanned(g.startBasePoint), vm.shapeKind(), vm.shapeCornerRadius(),
                                           vm.strokeWidth(), vm.strokeColor(), vm.shapeFillColor()});
        invalidateOverlay();
        },
        [&](const DrawCounter& g) {
        // Past the limit the counter moves to the pointer and the press point is kept as its
        // second point. Dragging back under the limit returns it to the press point and clears
        // that second point.
        const bool follows =
            CanvasDraftRules::counterFollowsPointer(length(point - g.downBasePoint), vm.counterRadius());
        draftAnnotation_ = draftItem(Counter{follows ? point : g.downBasePoint,
                                             follows ? std::optional(g.downBasePoint) : std::nullopt,
                                             vm.nextCounterNumber(), vm.counterRadius(), vm.counterShape(),
                                             vm.counterFillColor(), vm.counterTextColor(), vm.counterShowBorder()});
        invalidateOverlay();
    },
        [&](const DrawFreehand& g) {
        DrawFreehand next = g;
        // Points closer than 2 base pixels to the last stored one are skipped, which limits the
        // length of the path. Slow drags still register because the distance is measured from the
        // stored point: steps of 1.5 are skipped at 1.5 and stored at 3.
        if (length(point - next.points.back()) >= 2) next.points.push_back(point);
        draftAnnotation_ = draftItem(Freehand{next.points, vm.strokeWidth(), vm.strokeColor(), vm.freehandOpacity()});
        interaction_ = std::move(next);
        invalidateOverlay();
        },
        [&](const DrawHighlighter& g) {
        std::vector<QPointF> points;
        // With Shift the stroke becomes a level line at the start height. The collected points in
        // interaction_ stay untouched, so releasing Shift during the drag brings the free stroke
        // back.
        if (shift) {
            points = {g.startBasePoint, QPointF(point.x(), g.startBasePoint.y())};
        } else {
            DrawHighlighter next = g;
            if (length(point - next.points.back()) >= 2.5) next.points.push_back(point);
            points = next.points;
            interaction_ = std::move(next);
        }
        draftAnnotation_ = draftItem(
            Highlighter{std::move(points), vm.highlighterWidth(), vm.highlighterColor(), vm.highlighterOpacity()});
        invalidateOverlay();
        },
        [&](const DrawMagnifier& g) {
        // The centre stays at the press point; the drag distance feeds the radius, with the tool's
        // set radius as the other input.
        const double radius =
            CanvasDraftRules::draggedMagnifierRadius(length(point - g.centerBasePoint), vm.magnifierRadius());
        draftAnnotation_ =
            draftItem(Magnifier{g.centerBasePoint, radius, vm.magnifierZoom(), vm.magnifierRoundedRect(),
                                vm.magnifierBorderColor(), vm.magnifierBorderWidth(), vm.magnifierHasShadow()});
        invalidateOverlay();
        },
        [&](const DrawSpotlight& g) {
        draftAnnotation_ = draftItem(Spotlight{spanned(g.startBasePoint), vm.spotlightShape()});
        invalidateOverlay();
        },
        [&](const DrawRuler& g) {
        draftAnnotation_ =
            draftItem(Ruler{g.startBasePoint, snapped(g.startBasePoint), vm.rulerColor(), vm.rulerScaleFactor()});
        invalidateOverlay();
        },
        }, *interaction_);
}

void EditorCanvasView::moveItems(const MoveItems& gesture, QPointF point) {
    EditorViewModel& vm = *vm_;
    // One undo step covers the whole drag. It is recorded on the first move rather than at the
    // press, so a plain click leaves no step behind.
    if (!didRecordDragUndo_) {
        vm.recordUndoBeforeMutation(L10n::text(QStringLiteral("移动标注")));
        didRecordDragUndo_ = true;
    }
    // The offset counts from the press and is applied to the snapshot, not to the current
    // position, so repeated moves don't add up rounding errors.
    const QPointF d = point - gesture.startBasePoint;
    // While this is set, syncFromViewModel leaves out the full overlay repaint, because
    // repaintAround has asked for the changed area. It must be cleared again after the loop, or
    // later changes would not be drawn.
    partialRepaintRequested_ = true;
    for (const AnnotationItem& initial : gesture.initialItems) {
        const AnnotationItem moved = AnnotationGeometry::translated(initial, d);
        if (moved.isPixelEffect()) draggedPixelEffect_ = true;
        // Looked up again for each item, as updateAnnotation may change the list. The repaint has
        // to be requested before the update, while the old position can still be read; otherwise
        // the old image of the item could stay on screen.
        const auto& items = vm.annotations();
        const auto before = std::ranges::find(items, moved.id, &AnnotationItem::id);
        if (before != items.end()) repaintAround(*before, moved);
        vm.updateAnnotation(moved, false, moved.isPixelEffect());
    }
    partialRepaintRequested_ = false;
}

void EditorCanvasView::dragHandle(const DragHandle& gesture, QPointF point, bool shift) {
    EditorViewModel& vm = *vm_;
    // Handle 1 of a magnifier draws a connection to another magnifier instead of reshaping the
    // item, so no undo step is recorded. The line starts at the top of the loupe: centre (100,
    // 100) with radius 40 gives (100, 60).
    if (const auto* loupe = std::get_if<Magnifier>(&gesture.initialItem.kind); loupe && gesture.handleID == 1) {
        connectionPreview_ = std::pair(QPointF(loupe->center.x(), loupe->center.y() - loupe->radius), point);
        invalidateOverlay();
        return;
    }
    if (!didRecordDragUndo_) {
        vm.recordUndoBeforeMutation(L10n::text(QStringLiteral("调整%1$@"), gesture.initialItem.displayTypeName()));
        didRecordDragUndo_ = true;
    }
    // Tells commitGesture to refresh the backdrop and pixel effects once the drag ends.
    if (gesture.initialItem.isPixelEffect()) draggedPixelEffect_ = true;
    const AnnotationItem updated =
        AnnotationGeometry::updatingHandle(gesture.initialItem, gesture.handleID, point, shift);
    const auto& items = vm.annotations();
    const auto before = std::ranges::find(items, updated.id, &AnnotationItem::id);
    partialRepaintRequested_ = true;
    if (before != items.end()) repaintAround(*before, updated);
    vm.updateAnnotation(updated, false, updated.isPixelEffect());
    partialRepaintRequested_ = false;
}

// Takes the gesture by value because it writes interaction_, which the caller's reference points
// into.
void EditorCanvasView::dragBlurErase(DrawBlurErase gesture, QPointF point, bool shift) {
    EditorViewModel& vm = *vm_;
    const QPointF d = point - gesture.startBasePoint;
    if (!gesture.didExceedClickThreshold) {
        const EditorCanvasMapping::Scale s = EditorCanvasMapping::scale(QSizeF(size()), canvasLayout_.canvasSize);
        // The base-pixel distance is scaled to the view, so the threshold feels the same at any
        // zoom. At half size a drag of 5 base pixels is 2.5 on screen and still a click, one of 8
        // is 4 and a drag. Once passed, it stays passed, even if the pointer returns.
        if (std::hypot(d.x() * s.sx, d.y() * s.sy) < 3) return;  // still a click, in view points
        gesture.didExceedClickThreshold = true;
        interaction_ = gesture;
        hoveredTextTargetRect_.reset();
    }
    if (vm.blurEraseDragScope() == BlurEraseDragScope::textOnly) {
        // In text scope Shift goes to the text matching below, so the band itself is spanned
        // without it.
        const QRectF band = CanvasDraftRules::spannedRect(gesture.startBasePoint, point, false);
        selectionMarquee_ = band;
        dragMatchedTextRects_ = vm.detectedTextLayout().matchingRects(band, shift);
        draftAnnotation_.reset();
    } else {
        // The free region has a draft and no band of its own; commitGesture tells the two scopes
        // apart by whether a band is present.
        draftAnnotation_ = draftItem(BlurErase{CanvasDraftRules::spannedRect(gesture.startBasePoint, point, shift),
                                               vm.blurEraseMode(), vm.blurEraseStrength()});
    }
    invalidateOverlay();
}

void EditorCanvasView::handleRelease(QPointF viewPoint, bool shift) {
    if (!vm_) return;
    EditorViewModel& vm = *vm_;
    const QPointF point = viewToBasePixel(viewPoint);
    dragMatchedTextRects_.clear();
    if (interaction_) {
        if (const auto* handle = std::get_if<DragHandle>(&*interaction_);
            handle && handle->handleID == 1 && std::holds_alternative<Magnifier>(handle->initialItem.kind)) {
            const std::vector<AnnotationItem>& items = vm.annotations();
            // Walks from the last item back, as hitTopAnnotation does, to find the topmost other
            // magnifier under the pointer. The loop must end after connecting, since the list may
            // have changed under the iterator.
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if (it->id == handle->itemID || !std::holds_alternative<Magnifier>(it->kind)) continue;
                if (AnnotationGeometry::hitTest(*it, point, 0)) {
                    vm.connectMagnifiers(handle->itemID, it->id);
                    break;
                }
            }
        }
    }
    connectionPreview_.reset();
    // No undo step means that nothing was dragged since the press. This has to run before
    // didRecordDragUndo_ is reset below.
    if (!didRecordDragUndo_ && clickedSelectedText_) vm.beginEditingExistingText(*clickedSelectedText_);
    clickedSelectedText_.reset();
    // Per-press state is cleared before the editor state hears of the result, which may call back.
    const std::optional<InteractionMode> gesture = std::exchange(interaction_, std::nullopt);
    const std::optional<AnnotationItem> draft = std::exchange(draftAnnotation_, std::nullopt);
    const std::optional<QRectF> band = std::exchange(selectionMarquee_, std::nullopt);
    const bool pixelEffect = std::exchange(draggedPixelEffect_, false);
    didRecordDragUndo_ = false;
    if (gesture) commitGesture(*gesture, draft, band, pixelEffect, shift);
    // Must follow the clearing of interaction_, because the hover search finds nothing while a
    // gesture is running.
    updateHoverHighlight(viewPoint);
    updateCursor(viewPoint);
    invalidateOverlay();
}

void EditorCanvasView::commitGesture(const InteractionMode& gesture, const std::optional<AnnotationItem>& draft,
                                     const std::optional<QRectF>& band, bool draggedPixelEffect, bool shift) {
    EditorViewModel& vm = *vm_;
    const auto addChecked = [&] {
        // Drafts that fail the validity rule are dropped without a trace. The last, generic
        // handler below uses this for the gestures without a handler of their own, such as arrows,
        // shapes, strokes, spotlights and rulers.
        if (draft && CanvasDraftRules::isValidCommittedDraft(*draft)) vm.addAnnotation(*draft, true);
    };
    std::visit(
        Overloaded{
            [&](const DrawCounter&) {
        // Added without the validity check, since the press already made a complete draft.
        if (draft) vm.addAnnotation(*draft, true);
            },
            [&](const DrawMagnifier&) {
        if (draft) vm.addAnnotation(*draft, true);
        },
        [&](const DrawBlurErase& g) {
        // Three outcomes: a click on text treats that one rectangle, a drag in text scope leaves a
        // band to redact, and a free drag leaves a draft. A click beside any text has none of
        // these and adds nothing.
        if (!g.didExceedClickThreshold && g.clickedTextRect) {
            const QString label =
                vm.blurEraseMode() == BlurEraseMode::erase ? QStringLiteral("擦除文字") : QStringLiteral("模糊文字");
            vm.addBlurEraseRegions({*g.clickedTextRect}, std::nullopt, L10n::text(label), true);
        } else if (band) {
            vm.redactText(*band, shift);
        } else {
            addChecked();
        }
        },
        [&](const Marquee&) {
        // A band under 3 base pixels in both directions counts as a click and leaves the selection
        // as the press left it. A thin one of 2 by 40 still selects.
        if (!band || (band->width() < 3 && band->height() < 3)) return;
        QSet<QUuid> ids;
        for (const AnnotationItem& a : vm.annotations()) {
            if (overlaps(*band, AnnotationGeometry::boundingRect(a))) ids.insert(a.id);
        }
        vm.setSelectedAnnotationIDs(ids);
    },
        [&](const MoveItems&) {
        // The items were already updated during the drag, so all that is left is the refresh for
        // pixel effects.
        if (draggedPixelEffect) vm.refreshBackdropAndPixelEffects();
        },
        [&](const DragHandle&) {
        if (draggedPixelEffect) vm.refreshBackdropAndPixelEffects();
        }, [&](const auto&) { addChecked(); },
        }, gesture);
}

// Tools, in-place text, annotation editing, tool defaults and magnifier links of EditorViewModel.
#include "Engine/Editor/AnnotationGeometry.h"
#include "Models/L10n.h"
#include "Models/Overloaded.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"

#include <cmath>

using namespace AnnotationKinds;

namespace {

// Holds the state changes behind the editor's tools, its in-place text session and its annotation
// list. Switching tools commits open text and resets selection and previews, so leftovers of one
// tool do not reach the next. Edits to the annotation list that record undo push the snapshot
// before touching the document, then call documentChanged(), and then mark the geometry cache
// dirty and refresh rendering. Tool defaults and annotations convert into each other, which lets
// one mutation callback serve both a selected item and the settings for the next one.
template <typename T>
T* kindOf(AnnotationItem& item) {
    return std::get_if<T>(&item.kind);
}

template <typename T>
const T* kindOf(const AnnotationItem& item) {
    return std::get_if<T>(&item.kind);
}

// Qt's trimmed() knows the Unicode separators and the ASCII controls but not U+0085.
QString trimmedWhitespaceAndNewlines(const QString& text) {
    const auto isSpace = [](QChar c) { return c.isSpace() || c == QChar(0x85); };
    // The range is half open. For blank text start climbs to end, the second loop stops at once,
    // and mid() with length 0 gives an empty string, which commitTextEditingIfNeeded() takes as
    // blank.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start])) ++start;
    while (end > start && isSpace(text[end - 1])) --end;
    return text.mid(start, end - start);
}

}  // namespace

// MARK: - Tools

void EditorViewModel::setActiveTool(const ActiveEditorTool& tool) {
    if (tool == currentTool_) return;
    // Asked before anything is changed, so a refusal leaves tool, marquee and selection as they
    // were. Choosing the current tool again returns earlier still and does not prompt.
    if (!leaveChatReviewIfAllowed()) return;
    // Read before the marquee is cleared: the selection becomes a later chat review's scope.
    const bool toBlur = tool == ActiveEditorTool::annotation(AnnotationTool::blurErase);
    setChatSelectionPixels(
        toBlur ? std::optional<QRectF>(selectionPixels().transform([](QRect r) { return QRectF(r); })) : std::nullopt);
    currentTool_ = tool;
    notify(Field::currentTool);
    setImageMarqueeActive(false);
    setImageSelection(std::nullopt);
    // Runs last because it reads currentTool_ to decide what to reset.
    onActiveToolChanged();
}

void EditorViewModel::setSelectedTool(std::optional<EditorTool> tool) {
    if (tool) setActiveTool(ActiveEditorTool::geometry(*tool));
}

void EditorViewModel::onActiveToolChanged() {
    // Must precede the deselection below: a commit can select the text it has just written. When
    // the new tool is select, that selection is kept on purpose of the condition below; for other
    // tools it is cleared.
    commitTextEditingIfNeeded();
    hoverState_->setSmartRulerPreview(std::nullopt);
    if (const auto annotationTool = currentTool_.annotationTool()) {
        if (*annotationTool != AnnotationTool::select && !selectedAnnotationIDs_.isEmpty())
            setSelectedAnnotationIDs({});
        if (*annotationTool == AnnotationTool::blurErase) ensureTextRegionsDetectedIfNeeded();
        bumpRenderVersion();
        return;
    }
    if (!selectedAnnotationIDs_.isEmpty()) setSelectedAnnotationIDs({});
    ensureGeometryBaseCacheFresh();
    // The dereference relies on a tool without an annotation tool having a geometry tool. Crop,
    // rotate, straighten and resize start from a fresh draft; flip has no draft value to reset.
    switch (*currentTool_.geometryTool()) {
    case EditorTool::crop: resetCropDraft(); break;
    case EditorTool::rotate: setRotateAngle(0); break;
    case EditorTool::straighten: setStraightenAngle(0); break;
    case EditorTool::resize: syncResizeFromCurrentImage(); break;
    case EditorTool::flip: break;
    }
}

// Shared first step of the activate methods. On false the caller must stop before changing any
// setting. The commit and deselection are done here because setActiveTool() returns early when the
// wanted tool is already active, for example when going from arrow mode to line mode.
bool EditorViewModel::startActivation() {
    if (!leaveChatReviewIfAllowed()) return false;
    commitTextEditingIfNeeded();
    replaceSelection({});
    return true;
}

void EditorViewModel::activateSelectionTool() {
    // The first activation switches to the select tool; activating it again toggles the image
    // marquee. setActiveTool() turns the marquee off, so a switch starts with plain selection.
    if (currentTool_ != ActiveEditorTool::annotation(AnnotationTool::select)) {
        setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
        return;
    }
    setImageMarqueeActive(!imageMarqueeActive_);
    setImageSelection(std::nullopt);
    replaceSelection({});
    if (imageMarqueeActive_) ensureTextRegionsDetectedIfNeeded();
    bumpRenderVersion();
}

void EditorViewModel::activateArrowMode() {
    if (!startActivation()) return;
    setArrowHeadStyle(ArrowHeadStyle::single);
    setArrowBodyStyle(ArrowBodyStyle::tapered);
    setLineDashStyle(LineDashStyle::solid);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
}

// Lines and arrows share the arrowLine tool and differ in head and body style. The dash style is
// left alone here, whereas activateArrowMode() forces it to solid.
void EditorViewModel::activateLineMode() {
    if (!startActivation()) return;
    setArrowHeadStyle(ArrowHeadStyle::none);
    setArrowBodyStyle(ArrowBodyStyle::uniform);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
}

void EditorViewModel::activateRulerManual() {
    if (!startActivation()) return;
    setRulerSubMode(RulerSubMode::manual);
    // Cleared explicitly because setActiveTool() does nothing when the ruler is already active, as
    // when coming from a smart sub-mode.
    hoverState_->setSmartRulerPreview(std::nullopt);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::ruler));
}

void EditorViewModel::activateRulerHorizontal() {
    if (!startActivation()) return;
    setRulerSubMode(RulerSubMode::smartHorizontal);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::ruler));
    // Has to follow setActiveTool(), which clears the smart ruler preview when the tool changes.
    refreshSmartRulerPreviewIfHovering();
}

void EditorViewModel::activateRulerVertical() {
    if (!startActivation()) return;
    setRulerSubMode(RulerSubMode::smartVertical);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::ruler));
    refreshSmartRulerPreviewIfHovering();
}

void EditorViewModel::activateBackdropTool() {
    if (!startActivation()) return;
    // A backdrop that is already enabled skips the update.
    if (document_ && !document_->backdrop.isEnabled) {
        updateBackdrop(true, [](BackdropConfig& backdrop) { backdrop.isEnabled = true; });
    }
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::backdrop));
}

// MARK: - In-place text

void EditorViewModel::beginNewText(QPointF origin) {
    // The running session must be committed before the setters below overwrite its draft and
    // origin. The commit may also select an item, so the selection is cleared after it.
    commitTextEditingIfNeeded();
    replaceSelection({});
    // An empty id marks the session as new text: commitTextEditingIfNeeded() then adds an
    // annotation instead of updating one.
    setEditingTextID(std::nullopt);
    setEditingTextOrigin(origin);
    setEditingTextDraft({});
    setEditingTextMaxWidth(std::nullopt);
    setEditingTextPointerTip(std::nullopt);
    isEditingText_ = true;
    notify(Field::isEditingText);
    bumpRenderVersion();
}

// Items of another kind return before the running session is committed, so calling this on one
// changes nothing.
void EditorViewModel::beginEditingExistingText(const AnnotationItem& item) {
    const Text* text = kindOf<Text>(item);
    if (!text) return;
    const Text values = *text;
    commitTextEditingIfNeeded();
    replaceSelection({item.id});
    setEditingTextID(item.id);
    setEditingTextOrigin(values.origin);
    setEditingTextDraft(values.text);
    setEditingTextMaxWidth(values.maxWidth);
    setEditingTextPointerTip(values.pointerTip);
    if (!isEditingText_) {
        isEditingText_ = true;
        notify(Field::isEditingText);
        bumpRenderVersion();
    }
}

// Ends the session in one of four ways: blank new text is dropped, other new text is added,
// changed existing text is updated, and existing text left blank is deleted. Does nothing when no
// session is open.
void EditorViewModel::commitTextEditingIfNeeded() {
    if (!isEditingText_) return;
    // Cleared before the notifications and document edits below, so a nested call returns at once
    // instead of committing twice.
    isEditingText_ = false;
    notify(Field::isEditingText);
    bumpRenderVersion();
    const QString text = trimmedWhitespaceAndNewlines(editingTextDraft_);
    // Id and origin are kept in locals because the session fields are reset before the document is
    // edited.
    const std::optional<QUuid> id = editingTextID_;
    const QPointF origin = editingTextOrigin_;
    setEditingTextID(std::nullopt);
    setEditingTextDraft({});
    setEditingTextMaxWidth(std::nullopt);
    setEditingTextPointerTip(std::nullopt);

    if (!id) {
        if (text.isEmpty()) return;
        Text payload = textSettings_.annotation(origin, text);
        addAnnotation(AnnotationItem{QUuid::createUuid(), payload, std::nullopt}, true);
        return;
    }
    if (!text.isEmpty()) {
        const int index = indexOf(*id);
        if (index < 0) return;
        // A copy is edited, so the snapshot taken inside updateAnnotation() still holds the old
        // text.
        AnnotationItem item = document_->annotations[index];
        Text* payload = kindOf<Text>(item);
        if (!payload) return;
        // The comparison uses the trimmed draft: with "Hi" stored, a draft of "Hi " counts as
        // unchanged and adds no undo step.
        if (payload->text != text) {
            payload->origin = origin;
            payload->text = text;
            updateAnnotation(item, true, false);
        }
        replaceSelection({*id});
        return;
    }
    if (document_) {
        document_->pushUndoSnapshot(L10n::text(QStringLiteral("删除空白文字")));
        std::erase_if(document_->annotations, [&](const AnnotationItem& item) { return item.id == *id; });
        documentChanged();
    }
    // The deleted id must leave the selection, while other selected items stay selected.
    QSet<QUuid> selection = selectedAnnotationIDs_;
    selection.remove(*id);
    replaceSelection(selection);
    setGeometryCacheDirty();
    bumpRenderVersion();
}

// Drops the draft without touching the document. The session fields are reset even when no session
// is open.
void EditorViewModel::cancelTextEditing() {
    if (isEditingText_) {
        isEditingText_ = false;
        notify(Field::isEditingText);
        bumpRenderVersion();
    }
    setEditingTextID(std::nullopt);
    setEditingTextDraft({});
    setEditingTextMaxWidth(std::nullopt);
    setEditingTextPointerTip(std::nullopt);
}

// MARK: - Selection and annotation editing

void EditorViewModel::setSelectedAnnotationIDs(const QSet<QUuid>& ids) {
    if (ids == selectedAnnotationIDs_) return;
    selectedAnnotationIDs_ = ids;
    notify(Field::selectedAnnotationIDs);
    bumpRenderVersion();
}

// Unlike setSelectedAnnotationIDs(), this notifies even when the ids are the same; the render
// version still moves only on a real change.
void EditorViewModel::replaceSelection(const QSet<QUuid>& ids) {
    const bool differs = ids != selectedAnnotationIDs_;
    selectedAnnotationIDs_ = ids;
    notify(Field::selectedAnnotationIDs);
    if (differs) bumpRenderVersion();
}

// Empty when zero or several items are selected, or when the one id is no longer in the document.
// The result is a copy, so changes to it must go back through updateAnnotation().
std::optional<AnnotationItem> EditorViewModel::singleSelectedAnnotation() const {
    if (selectedAnnotationIDs_.size() != 1) return std::nullopt;
    const int index = indexOf(*selectedAnnotationIDs_.begin());
    if (index < 0) return std::nullopt;
    return document_->annotations[index];
}

// Last step of an annotation edit, after the list and selection are final. Pass true when a pixel
// effect was added, changed, moved or removed, since its raster then needs rebuilding.
void EditorViewModel::finishAnnotationChange(bool rebuildPixelEffects) {
    setGeometryCacheDirty();
    if (rebuildPixelEffects) {
        refreshBackdropAndPixelEffects();
    } else {
        bumpRenderVersion();
    }
}

void EditorViewModel::addAnnotation(const AnnotationItem& item, bool selectAfter) {
    if (!document_) return;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("添加%1$@"), item.displayTypeName()));
    document_->annotations.push_back(item);
    // Only counters advance the number. It happens after the snapshot, which therefore sees the
    // number from before the addition.
    if (kindOf<Counter>(item)) ++document_->nextCounterNumber;
    documentChanged();
    if (selectAfter) setSelectedAnnotationIDs({item.id});
    finishAnnotationChange(item.isPixelEffect());
}

// Replaces the stored item with the same id and keeps a linked magnifier pair consistent. An
// unknown id is ignored. Callers can pass recordUndo as false to add no undo step, and
// deferPixelEffectRefresh as true to put off rebuilding the effect raster.
void EditorViewModel::updateAnnotation(const AnnotationItem& item, bool recordUndo, bool deferPixelEffectRefresh) {
    const int index = indexOf(item.id);
    if (index < 0) return;
    // Copied because the slot is overwritten below, while oldLoupe and the final effect check
    // still need the earlier state.
    const AnnotationItem stored = document_->annotations[index];
    if (recordUndo) document_->pushUndoSnapshot(L10n::text(QStringLiteral("修改%1$@"), item.displayTypeName()));

    AnnotationItem updated = item;
    const Magnifier* oldLoupe = kindOf<Magnifier>(stored);
    Magnifier* newLoupe = kindOf<Magnifier>(updated);
    // Moving or recolouring a loupe leaves its partner alone; radius or zoom must differ for the
    // pair to be recalculated.
    if (oldLoupe && newLoupe && (oldLoupe->radius != newLoupe->radius || oldLoupe->zoom != newLoupe->zoom)) {
        const std::optional<AnnotationItem> partner = linkedMagnifier(item.id);
        const int partnerIndex = partner ? indexOf(partner->id) : -1;
        Magnifier* partnerLoupe = partnerIndex >= 0 ? kindOf<Magnifier>(document_->annotations[partnerIndex]) : nullptr;
        // A partner without a positive radius cannot carry a ratio; the pair is left as it is.
        if (partnerLoupe && partnerLoupe->radius > 0) {
            const double radius = newLoupe->radius;
            // std::max(NaN, 1.0) returns NaN, so NaN is replaced before clamping.
            const double zoomIn = std::isnan(newLoupe->zoom) ? 1 : newLoupe->zoom;
            // The item without a source id is the source, and the display radius follows as source
            // radius times zoom. Source radius 40 with zoom 2.5 gives the partner radius 100; zoom
            // 0.5 is raised to 1, giving 40.
            if (!updated.magnifierSourceID) {
                const double zoom = std::max(zoomIn, 1.0);
                newLoupe->zoom = zoom;
                partnerLoupe->radius = radius * zoom;
                partnerLoupe->zoom = zoom;
            } else {
                // The edited item is the display, and the source radius stays fixed. With a source
                // of 40, resizing the display to 120 gives zoom 3; shrinking it to 30 gives 0.75,
                // raised to 1, so the display snaps back to 40. If only the zoom changed, say to
                // 2, the radius becomes 80.
                const double partnerRadius = partnerLoupe->radius;
                const double ratio = radius / partnerRadius;
                const double zoom = radius == oldLoupe->radius ? std::max(zoomIn, 1.0)
                                                               : (std::isnan(ratio) ? 1.0 : std::max(ratio, 1.0));
                newLoupe->radius = partnerRadius * zoom;
                newLoupe->zoom = zoom;
                partnerLoupe->zoom = zoom;
            }
        }
    }
    document_->annotations[index] = updated;
    documentChanged();
    // The stored item counts as well, so an effect replaced by another kind still has its raster
    // rebuilt.
    finishAnnotationChange((updated.isPixelEffect() || stored.isPixelEffect()) && !deferPixelEffectRefresh);
}

// The callback works on a copy. If it leaves the item equal, nothing is written and no undo step
// appears. Does nothing unless exactly one item is selected.
void EditorViewModel::updateSelectedAnnotation(bool recordUndo, const std::function<void(AnnotationItem&)>& mutate) {
    const std::optional<AnnotationItem> selected = singleSelectedAnnotation();
    if (!selected) return;
    AnnotationItem copy = *selected;
    mutate(copy);
    if (copy == *selected) return;
    updateAnnotation(copy, recordUndo, false);
}

void EditorViewModel::deleteSelectedAnnotations() {
    if (selectedAnnotationIDs_.isEmpty() || !document_) return;
    // Only what is really removed counts: ids of items already gone neither record nor report.
    const auto isSelected = [this](const AnnotationItem& item) { return selectedAnnotationIDs_.contains(item.id); };
    const auto removed = std::ranges::count_if(document_->annotations, isSelected);
    if (removed == 0) return;
    // Worked out before the erase, when the items can still be inspected.
    const bool hadEffect = std::ranges::any_of(
        document_->annotations, [&](const AnnotationItem& item) { return isSelected(item) && item.isPixelEffect(); });
    const QString count = QString::number(removed);
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("删除 %1$@ 个标注"), count));
    // The link sits on the display loupe, so a display that survives its source must lose it. This
    // and the erase below read the live selection, which is why it is cleared only afterwards.
    for (AnnotationItem& item : document_->annotations) {
        if (item.magnifierSourceID && selectedAnnotationIDs_.contains(*item.magnifierSourceID))
            item.magnifierSourceID.reset();
    }
    std::erase_if(document_->annotations, isSelected);
    documentChanged();
    setSelectedAnnotationIDs({});
    finishAnnotationChange(hadEffect);
    showToast(L10n::text(QStringLiteral("已删除 %1$@ 个标注"), count));
}

void EditorViewModel::duplicateSelectedAnnotations() {
    if (selectedAnnotationIDs_.isEmpty() || !document_) return;
    // Sources are collected first, since appending while iterating over the same vector would
    // invalidate the iterators. They keep list order, so the copies stack among themselves like
    // the originals.
    std::vector<AnnotationItem> sources;
    for (const AnnotationItem& item : document_->annotations) {
        if (selectedAnnotationIDs_.contains(item.id)) sources.push_back(item);
    }
    if (sources.empty()) return;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("复制标注")));
    QSet<QUuid> copies;
    for (const AnnotationItem& source : sources) {
        const AnnotationItem moved = AnnotationGeometry::translated(source, QPointF(24, 24));
        // Each copy gets a new id and no magnifier link, so a duplicated display loupe stands
        // alone. The copies bypass addAnnotation(), so duplicating a counter does not advance the
        // next number.
        const AnnotationItem copy{QUuid::createUuid(), moved.kind, std::nullopt};
        document_->annotations.push_back(copy);
        copies.insert(copy.id);
    }
    documentChanged();
    setSelectedAnnotationIDs(copies);
    finishAnnotationChange(std::ranges::any_of(sources, &AnnotationItem::isPixelEffect));
    showToast(L10n::text(QStringLiteral("已复制 %1$@ 个标注"), QString::number(sources.size())));
}

void EditorViewModel::clearAllAnnotations() {
    if (!document_ || document_->annotations.empty()) return;
    // Must be read before clear(), or the effect raster would not be rebuilt.
    const bool hadEffect = std::ranges::any_of(document_->annotations, &AnnotationItem::isPixelEffect);
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("清空所有标注")));
    document_->annotations.clear();
    documentChanged();
    setSelectedAnnotationIDs({});
    finishAnnotationChange(hadEffect);
    showToast(L10n::text(QStringLiteral("已清空所有标注")));
}

void EditorViewModel::clearAllRulers() {
    // Without rulers there is nothing to undo, so no snapshot is pushed and no toast is shown.
    if (!document_ || std::ranges::none_of(document_->annotations, &AnnotationItem::isRuler)) return;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("清除所有标尺")));
    std::erase_if(document_->annotations, [](const AnnotationItem& item) { return item.isRuler(); });
    documentChanged();
    // Drops the ids of the removed rulers but keeps other selected annotations selected.
    keepOnlyExistingSelection();
    finishAnnotationChange(false);
    showToast(L10n::text(QStringLiteral("已清除所有标尺")));
}

// Items later in the list lie on top. Moves the one selected item by a single step or right to the
// end, and does nothing for several selected items.
void EditorViewModel::moveSelectedLayer(const QString& label, bool towardsTop, bool allTheWay) {
    if (selectedAnnotationIDs_.size() != 1 || !document_) return;
    const int index = indexOf(*selectedAnnotationIDs_.begin());
    if (index < 0) return;
    auto& items = document_->annotations;
    const int last = int(items.size()) - 1;
    // An item already at the end it is heading for returns here, before an undo step is recorded.
    if (towardsTop ? index >= last : index <= 0) return;
    document_->pushUndoSnapshot(L10n::text(label));
    // In A B C D, sending B all the way up gives target 3: erasing leaves A C D, and inserting at
    // 3 gives A C D B. One step up gives target 2 and swaps to A C B D.
    const int target = allTheWay ? (towardsTop ? last : 0) : (towardsTop ? index + 1 : index - 1);
    if (allTheWay) {
        AnnotationItem item = std::move(items[index]);
        items.erase(items.begin() + index);
        items.insert(items.begin() + target, std::move(item));
    } else {
        std::swap(items[index], items[target]);
    }
    // Read at target, where the item now sits. Checking the moved item is enough, because two
    // effects can change their relative order only if it is one of them.
    const bool movedEffect = items[target].isPixelEffect();
    documentChanged();
    // The effect raster stacks regions too, so it must follow the new order to match the export.
    finishAnnotationChange(movedEffect);
}

void EditorViewModel::bringSelectedToFront() { moveSelectedLayer(QStringLiteral("置顶图层"), true, true); }

void EditorViewModel::sendSelectedToBack() { moveSelectedLayer(QStringLiteral("置底图层"), false, true); }

void EditorViewModel::bringSelectedForward() { moveSelectedLayer(QStringLiteral("上移一层"), true, false); }

void EditorViewModel::sendSelectedBackward() { moveSelectedLayer(QStringLiteral("下移一层"), false, false); }

// MARK: - Tool defaults, counters, spotlight dimming

std::optional<AnnotationItem> EditorViewModel::defaultParameters(AnnotationTool tool) const {
    // The result is a template carrying the tool's settings with empty geometry, under a fresh id,
    // and is not added to the document.
    const auto make = [](AnnotationKind kind) {
        return AnnotationItem{QUuid::createUuid(), std::move(kind), std::nullopt};
    };
    switch (tool) {
    case AnnotationTool::select:
    case AnnotationTool::backdrop: return std::nullopt;
    case AnnotationTool::arrowLine:
        // These initialisers are positional, so their order has to follow the field order of each
        // annotation struct.
        return make(ArrowLine{{},
                              {},
                              {},
                              arrowSettings_.bodyStyle,
                              arrowSettings_.headStyle,
                              arrowSettings_.dash,
                              strokeWidth_,
                              strokeColor_});
    case AnnotationTool::rectangle:
        return make(Shape{{},
                          shapeSettings_.kind,
                          shapeSettings_.cornerRadius,
                          strokeWidth_,
                          strokeColor_,
                          shapeSettings_.fillColor});
    case AnnotationTool::text: return make(textSettings_.annotation({}, {}));
    case AnnotationTool::counter:
        return make(Counter{{},
                            std::nullopt,
                            nextCounterNumber(),
                            counterSettings_.radius,
                            counterSettings_.shape,
                            counterSettings_.fillColor,
                            counterSettings_.textColor,
                            counterSettings_.showBorder});
    case AnnotationTool::freehand: return make(Freehand{{}, strokeWidth_, strokeColor_, freehandOpacity_});
    case AnnotationTool::highlighter:
        return make(
            Highlighter{{}, highlighterSettings_.width, highlighterSettings_.color, highlighterSettings_.opacity});
    case AnnotationTool::blurErase: return make(BlurErase{{}, blurEraseSettings_.mode, blurEraseSettings_.strength});
    case AnnotationTool::magnifier:
        return make(Magnifier{{},
                              magnifierSettings_.radius,
                              magnifierSettings_.zoom,
                              magnifierSettings_.roundedRect,
                              magnifierSettings_.borderColor,
                              magnifierSettings_.borderWidth,
                              magnifierSettings_.hasShadow});
    case AnnotationTool::spotlight: return make(Spotlight{{}, spotlightShape_});
    case AnnotationTool::ruler: return make(Ruler{{}, {}, rulerSettings_.color, rulerSettings_.scaleFactor});
    }
    return std::nullopt;
}

// The reverse of defaultParameters(): writes an item's style back into the tool settings and
// ignores its geometry. Stroke width and colour are shared, so a change made for arrows also
// reaches shapes and freehand.
void EditorViewModel::syncToolDefaults(const AnnotationItem& item) {
    std::visit(
        Overloaded{
            [this](const ArrowLine& k) {
        setArrowBodyStyle(k.bodyStyle);
        setArrowHeadStyle(k.arrowHead);
        setLineDashStyle(k.dash);
        setStrokeWidth(k.strokeWidth);
        setStrokeColor(k.color);
            },
            [this](const Shape& k) {
        setShapeKind(k.shapeKind);
        setShapeCornerRadius(k.cornerRadius);
        setStrokeWidth(k.strokeWidth);
        setStrokeColor(k.strokeColor);
        setShapeFillColor(k.fillColor);
        },
        [this](const Text& k) {
        setTextFontSize(k.fontSize);
        setTextBold(k.isBold);
        setTextColor(k.textColor);
        setTextBackgroundColor(k.backgroundColor);
        setTextShowBackground(k.showBackground);
        setTextShowBorder(k.showBorder);
        setTextHasOutline(k.hasOutline);
        },
        [this](const Counter& k) {
        // The counter number is part of the document rather than a tool setting, so changing it
        // goes through a setter that records undo.
        if (k.number != nextCounterNumber()) setNextCounterNumber(k.number);
        setCounterRadius(k.radius);
        setCounterShape(k.shape);
        setCounterFillColor(k.fillColor);
        setCounterTextColor(k.textColor);
        setCounterShowBorder(k.showBorder);
    },
        [this](const Freehand& k) {
        setStrokeWidth(k.strokeWidth);
        setStrokeColor(k.color);
        setFreehandOpacity(k.opacity);
        },
        [this](const Highlighter& k) {
        setHighlighterWidth(k.strokeWidth);
        setHighlighterColor(k.color);
        setHighlighterOpacity(k.opacity);
        },
        [this](const BlurErase& k) {
        setBlurEraseMode(k.mode);
        setBlurEraseStrength(k.strength);
        },
        [this](const Magnifier& k) {
        setMagnifierRadius(k.radius);
        setMagnifierZoom(k.zoom);
        setMagnifierRoundedRect(k.isRoundedRect);
        setMagnifierBorderColor(k.borderColor);
        setMagnifierBorderWidth(k.borderWidth);
        setMagnifierHasShadow(k.hasShadow);
        }, [this](const Spotlight& k) { setSpotlightShape(k.shape); },
        [this](const Ruler& k) {
        setRulerColor(k.color);
        setRulerScaleFactor(k.scaleFactor);
        },
        }, item.kind);
}

// With exactly one item selected, that item is edited with an undo step and the tool argument is
// not used. Otherwise, including with several selected, the callback changes the defaults of the
// given tool. It therefore has to cope with whatever kind of item it receives.
void EditorViewModel::updateSelectionOrToolDefaults(AnnotationTool tool,
                                                    const std::function<void(AnnotationItem&)>& mutate) {
    if (singleSelectedAnnotation()) {
        updateSelectedAnnotation(true, mutate);
        return;
    }
    std::optional<AnnotationItem> item = defaultParameters(tool);
    if (!item) return;
    mutate(*item);
    syncToolDefaults(*item);
}

void EditorViewModel::setNextCounterNumber(qint64 number) {
    // Clamped to 1..999 while still 64 bits wide, so the narrowing to int cannot overflow: 0
    // becomes 1 and 1500 becomes 999. Comparing after the clamp means that 1500 at 999 adds no
    // undo step.
    const int clamped = int(std::min<qint64>(std::max<qint64>(number, 1), 999));
    if (!document_ || clamped == document_->nextCounterNumber) return;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("调整序号")));
    document_->nextCounterNumber = clamped;
    documentChanged();
}

void EditorViewModel::setSpotlightDimOpacity(double value) {
    if (!document_) return;
    // NaN would pass through both std::max and std::min and then differ from any stored value, so
    // it is mapped to the lower bound 0.1 first.
    const double clamped = std::isnan(value) ? 0.1 : std::min(std::max(value, 0.1), 0.92);
    if (clamped == document_->spotlightDimOpacity) return;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("调整聚光灯")));
    document_->spotlightDimOpacity = clamped;
    documentChanged();
    setGeometryCacheDirty();
    bumpRenderVersion();
}

// MARK: - Magnifier links

std::optional<AnnotationItem> EditorViewModel::linkedMagnifier(const QUuid& id) const {
    const auto& items = annotations();
    const int index = indexOf(id);
    if (index < 0 || !kindOf<Magnifier>(items[index])) return std::nullopt;
    const AnnotationItem& item = items[index];
    for (const AnnotationItem& candidate : items) {
        // The link is stored on the display side alone, so both directions are tested: the
        // candidate is this item's source, or the candidate names this item as its source. The
        // first match in list order is returned as a copy.
        if ((item.magnifierSourceID && candidate.id == *item.magnifierSourceID) || candidate.magnifierSourceID == id) {
            return candidate;
        }
    }
    return std::nullopt;
}

void EditorViewModel::connectMagnifiers(const QUuid& from, const QUuid& to) {
    // A loupe belongs to one pair at most, so either end being linked already refuses the
    // connection.
    if (from == to || linkedMagnifier(from) || linkedMagnifier(to)) return;
    const int a = indexOf(from);
    const int b = indexOf(to);
    if (a < 0 || b < 0) return;
    auto& items = document_->annotations;
    Magnifier* la = kindOf<Magnifier>(items[a]);
    Magnifier* lb = kindOf<Magnifier>(items[b]);
    if (!la || !lb) return;
    // With a NaN radius, std::min and std::max would depend on argument order, so no reliable
    // source and display could be chosen.
    if (std::isnan(la->radius) || std::isnan(lb->radius)) return;
    const double small = std::min(la->radius, lb->radius);
    const double large = std::max(la->radius, lb->radius);
    // Also keeps the division by small below from meeting zero.
    if (!(small > 0)) return;
    // The larger loupe becomes the display whichever way the link was drawn; with equal radii it
    // is the one passed as to.
    const bool toIsDisplay = la->radius <= lb->radius;
    const int displayIndex = toIsDisplay ? b : a;
    const int sourceIndex = toIsDisplay ? a : b;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("连接放大镜")));
    items[displayIndex].magnifierSourceID = items[sourceIndex].id;
    // Radii 40 and 100 give zoom 2.5 and leave the display at 100. Radii 40 and 60 give 1.5, which
    // is raised to 2, so the display grows to 80. Either way display radius equals source radius
    // times zoom, the relation updateAnnotation() maintains.
    const double zoom = std::max(large / small, 2.0);
    kindOf<Magnifier>(items[sourceIndex])->zoom = zoom;
    Magnifier* display = kindOf<Magnifier>(items[displayIndex]);
    display->radius = small * zoom;
    display->zoom = zoom;
    documentChanged();
    setGeometryCacheDirty();
    bumpRenderVersion();
}

// Accepts the id of either end. Only the link goes away; both loupes keep their current radius and
// zoom.
void EditorViewModel::disconnectMagnifier(const QUuid& id) {
    const std::optional<AnnotationItem> partner = linkedMagnifier(id);
    if (!partner) return;
    auto& items = document_->annotations;
    // Of the two, the display is the one that carries a source id, so that is where the link is
    // cleared.
    const auto display = std::ranges::find_if(items, [&](const AnnotationItem& item) {
        return (item.id == id || item.id == partner->id) && item.magnifierSourceID;
    });
    if (display == items.end()) return;
    document_->pushUndoSnapshot(L10n::text(QStringLiteral("断开连接")));
    display->magnifierSourceID.reset();
    documentChanged();
    setGeometryCacheDirty();
    bumpRenderVersion();
}

// Tools, in-place text, annotation editing, tool defaults and magnifier links of EditorViewModel.
#include "Engine/AnnotationGeometry.h"
#include "Models/L10n.h"
#include "Models/Overloaded.h"
#include "State/EditorViewModel.h"
#include "State/HoverReadoutState.h"

#include <cmath>

using namespace AnnotationKinds;

namespace {

// The pointer refers into the item itself and is null when the item holds another kind. It goes
// stale once the item is assigned over or its vector grows or shrinks.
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
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start])) ++start;
    while (end > start && isSpace(text[end - 1])) --end;
    // For text made only of whitespace, start has reached end, so the result is empty. Committing
    // an edit relies on that to recognise a blank draft.
    return text.mid(start, end - start);
}

}  // namespace

// MARK: - Tools

void EditorViewModel::setActiveTool(const ActiveEditorTool& tool) {
    // Choosing the tool that is already active does nothing: the marquee, the selection and any
    // crop draft stay. The activate methods therefore do their own committing and clearing first.
    if (tool == m_currentTool) return;
    if (!leaveChatReviewIfAllowed()) return;
    // Read before the marquee is cleared: the selection becomes a later chat review's scope.
    const bool toBlur = tool == ActiveEditorTool::annotation(AnnotationTool::blurErase);
    setChatSelectionPixels(toBlur ? std::optional<QRectF>(selectionPixels().transform([](QRect r) { return QRectF(r); }))
                                  : std::nullopt);
    // The new tool must be stored before onActiveToolChanged runs, because that method branches on
    // m_currentTool.
    m_currentTool = tool;
    notify(Field::currentTool);
    setImageMarqueeActive(false);
    setImageSelection(std::nullopt);
    onActiveToolChanged();
}

// An empty value leaves the current tool in place, and there is no state without a tool.
void EditorViewModel::setSelectedTool(std::optional<EditorTool> tool) {
    if (tool) setActiveTool(ActiveEditorTool::geometry(*tool));
}

// Prepares the state for the tool just stored in m_currentTool. The commit comes first because it
// may add and select a text. Going from text to rectangle, the finished text is stored, selected
// and then deselected by the check below, while going to the select tool leaves it selected.
void EditorViewModel::onActiveToolChanged() {
    commitTextEditingIfNeeded();
    m_hoverState->setSmartRulerPreview(std::nullopt);
    if (const auto annotationTool = m_currentTool.annotationTool()) {
        // Only the select tool keeps a selection; each other annotation tool starts with nothing
        // selected.
        if (*annotationTool != AnnotationTool::select && !m_selectedAnnotationIDs.isEmpty()) setSelectedAnnotationIDs({});
        if (*annotationTool == AnnotationTool::blurErase) ensureTextRegionsDetectedIfNeeded();
        bumpRenderVersion();
        return;
    }
    if (!m_selectedAnnotationIDs.isEmpty()) setSelectedAnnotationIDs({});
    ensureGeometryBaseCacheFresh();
    // The dereference relies on a tool that is not an annotation tool being a geometry tool. Each
    // case then drops what an earlier use of that geometry tool left behind, except flip, which
    // has no draft to reset here.
    switch (*m_currentTool.geometryTool()) {
    case EditorTool::crop: resetCropDraft(); break;
    case EditorTool::rotate: setRotateAngle(0); break;
    case EditorTool::straighten: setStraightenAngle(0); break;
    case EditorTool::resize: syncResizeFromCurrentImage(); break;
    case EditorTool::flip: break;
    }
}

// Shared first step of the activate methods; false means the chat review was not left and the
// caller must stop. The selection is emptied after the commit because the commit can select the
// text it stores. This work is needed here since setActiveTool returns early when the tool is
// already active.
bool EditorViewModel::startActivation() {
    if (!leaveChatReviewIfAllowed()) return false;
    commitTextEditingIfNeeded();
    replaceSelection({});
    return true;
}

// The first call switches to the select tool, which also turns the marquee off. Calls made while
// that tool is active toggle the marquee instead, because setActiveTool would ignore them.
void EditorViewModel::activateSelectionTool() {
    if (m_currentTool != ActiveEditorTool::annotation(AnnotationTool::select)) {
        setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
        return;
    }
    setImageMarqueeActive(!m_imageMarqueeActive);
    setImageSelection(std::nullopt);
    replaceSelection({});
    // The text regions are requested only when the marquee has just been switched on, not when it
    // is switched off.
    if (m_imageMarqueeActive) ensureTextRegionsDetectedIfNeeded();
    bumpRenderVersion();
}

// Arrow and line share one tool and differ only in the style values set here, so switching between
// them works even though setActiveTool sees no change.
void EditorViewModel::activateArrowMode() {
    if (!startActivation()) return;
    setArrowHeadStyle(ArrowHeadStyle::single);
    setArrowBodyStyle(ArrowBodyStyle::tapered);
    setLineDashStyle(LineDashStyle::solid);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
}

// Unlike arrow mode, this leaves the dash style alone, so a dashed line stays dashed.
void EditorViewModel::activateLineMode() {
    if (!startActivation()) return;
    setArrowHeadStyle(ArrowHeadStyle::none);
    setArrowBodyStyle(ArrowBodyStyle::uniform);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
}

void EditorViewModel::activateRulerManual() {
    if (!startActivation()) return;
    setRulerSubMode(RulerSubMode::manual);
    // Cleared here as well because onActiveToolChanged does not run when the ruler is already the
    // active tool, and a preview from a smart mode would remain.
    m_hoverState->setSmartRulerPreview(std::nullopt);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::ruler));
}

void EditorViewModel::activateRulerHorizontal() {
    if (!startActivation()) return;
    setRulerSubMode(RulerSubMode::smartHorizontal);
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::ruler));
    // Must follow setActiveTool, whose onActiveToolChanged clears the smart ruler preview; in the
    // opposite order the fresh preview would be lost. The vertical variant has the same order.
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
    // A backdrop that is already enabled is left untouched, so picking the tool again changes
    // nothing in the document.
    if (m_document && !m_document->backdrop.isEnabled) {
        updateBackdrop(true, [](BackdropConfig& backdrop) { backdrop.isEnabled = true; });
    }
    setActiveTool(ActiveEditorTool::annotation(AnnotationTool::backdrop));
}

// MARK: - In-place text

void EditorViewModel::beginNewText(QPointF origin) {
    // One set of draft fields serves all text editing, so an open edit has to be stored before
    // they are overwritten. Whatever that commit selects is deselected by the next step.
    commitTextEditingIfNeeded();
    replaceSelection({});
    // An empty id is what tells the later commit to add a new annotation instead of changing a
    // stored one.
    setEditingTextID(std::nullopt);
    setEditingTextOrigin(origin);
    setEditingTextDraft({});
    setEditingTextMaxWidth(std::nullopt);
    setEditingTextPointerTip(std::nullopt);
    m_isEditingText = true;
    notify(Field::isEditingText);
    bumpRenderVersion();
}

// Loads a stored text into the draft fields; the document keeps the old text until the commit.
// Items of another kind are ignored, and an edit already open stays open in that case.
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
    if (!m_isEditingText) {
        m_isEditingText = true;
        notify(Field::isEditingText);
        bumpRenderVersion();
    }
}

// Ends the edit with one of four results. A new text is added, or dropped if blank; an existing
// text is updated, or deleted if blank. Does nothing when no edit is open, so other methods can
// call it freely.
void EditorViewModel::commitTextEditingIfNeeded() {
    if (!m_isEditingText) return;
    // Lowered before anything else so that a nested call during the steps below returns at once
    // and the text is not stored twice.
    m_isEditingText = false;
    notify(Field::isEditingText);
    bumpRenderVersion();
    const QString text = trimmedWhitespaceAndNewlines(m_editingTextDraft);
    // Taken into locals because the draft fields are cleared before the document is changed.
    const std::optional<QUuid> id = m_editingTextID;
    const QPointF origin = m_editingTextOrigin;
    setEditingTextID(std::nullopt);
    setEditingTextDraft({});
    setEditingTextMaxWidth(std::nullopt);
    setEditingTextPointerTip(std::nullopt);

    if (!id) {
        if (text.isEmpty()) return;
        // A new text takes its font, colours and border from the current text defaults; only the
        // origin and the words come from the edit.
        Text payload{origin, text, std::nullopt, m_textFontSize, m_textBold, m_textColor, m_textBackgroundColor,
                     m_textShowBackground, m_textShowBorder, m_textHasOutline, std::nullopt};
        addAnnotation(AnnotationItem{QUuid::createUuid(), payload, std::nullopt}, true);
        return;
    }
    if (!text.isEmpty()) {
        const int index = indexOf(*id);
        // The annotation can have disappeared while it was being edited; the draft is then dropped
        // without an undo step.
        if (index < 0) return;
        AnnotationItem item = m_document->annotations[index];
        Text* payload = kindOf<Text>(item);
        if (!payload) return;
        // The origin is written only together with changed words. Opening a text and leaving it as
        // it was records nothing in the undo history.
        if (payload->text != text) {
            payload->origin = origin;
            payload->text = text;
            updateAnnotation(item, true, false);
        }
        replaceSelection({*id});
        return;
    }
    // Emptying an existing text means deleting it, in a single undo step.
    if (m_document) {
        m_document->pushUndoSnapshot(L10n::text(QStringLiteral("删除空白文字")));
        std::erase_if(m_document->annotations, [&](const AnnotationItem& item) { return item.id == *id; });
        documentChanged();
    }
    // Only the deleted id leaves the selection; other selected annotations stay selected.
    QSet<QUuid> selection = m_selectedAnnotationIDs;
    selection.remove(*id);
    replaceSelection(selection);
    setGeometryCacheDirty();
    bumpRenderVersion();
}

// Drops the draft without touching the document, so an existing annotation keeps its stored text
// and a new one never appears. The draft fields are cleared even when no edit is open.
void EditorViewModel::cancelTextEditing() {
    if (m_isEditingText) {
        m_isEditingText = false;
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
    // An equal set is ignored without any notification. Use replaceSelection where observers have
    // to be told regardless.
    if (ids == m_selectedAnnotationIDs) return;
    m_selectedAnnotationIDs = ids;
    notify(Field::selectedAnnotationIDs);
    bumpRenderVersion();
}

// Notifies even when the set is unchanged, but asks for a redraw only if it differs. The
// comparison has to come before the assignment.
void EditorViewModel::replaceSelection(const QSet<QUuid>& ids) {
    const bool differs = ids != m_selectedAnnotationIDs;
    m_selectedAnnotationIDs = ids;
    notify(Field::selectedAnnotationIDs);
    if (differs) bumpRenderVersion();
}

// Gives a copy, so changes must go back through updateAnnotation. Empty for no selection, for
// several, and for an id that is no longer in the document. The access to m_document counts on
// indexOf being negative when there is no document.
std::optional<AnnotationItem> EditorViewModel::singleSelectedAnnotation() const {
    if (m_selectedAnnotationIDs.size() != 1) return std::nullopt;
    const int index = indexOf(*m_selectedAnnotationIDs.begin());
    if (index < 0) return std::nullopt;
    return m_document->annotations[index];
}

// Closing step for annotation edits, called after the document has changed. Pass true when a pixel
// effect was added, changed, moved or removed, because a plain redraw does not go through
// refreshBackdropAndPixelEffects.
void EditorViewModel::finishAnnotationChange(bool rebuildPixelEffects) {
    setGeometryCacheDirty();
    if (rebuildPixelEffects) {
        refreshBackdropAndPixelEffects();
    } else {
        bumpRenderVersion();
    }
}

void EditorViewModel::addAnnotation(const AnnotationItem& item, bool selectAfter) {
    if (!m_document) return;
    // The snapshot must precede the change, otherwise undo would return to a document that already
    // contains the item.
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("添加%1$@"), item.displayTypeName()));
    m_document->annotations.push_back(item);
    // The next number moves on only when a counter is really stored, and it does so after the
    // snapshot, within the same undo step.
    if (kindOf<Counter>(item)) ++m_document->nextCounterNumber;
    documentChanged();
    if (selectAfter) setSelectedAnnotationIDs({item.id});
    finishAnnotationChange(item.isPixelEffect());
}

// Replaces the stored annotation with the same id and keeps a linked magnifier in step. An unknown
// id is ignored. With recordUndo false the change gets no undo step of its own.
void EditorViewModel::updateAnnotation(const AnnotationItem& item, bool recordUndo, bool deferPixelEffectRefresh) {
    const int index = indexOf(item.id);
    if (index < 0) return;
    // A copy, not a reference: the slot is overwritten below, and the old values are still needed
    // to see what changed and whether a pixel effect was replaced.
    const AnnotationItem stored = m_document->annotations[index];
    if (recordUndo) m_document->pushUndoSnapshot(L10n::text(QStringLiteral("修改%1$@"), item.displayTypeName()));

    AnnotationItem updated = item;
    const Magnifier* oldLoupe = kindOf<Magnifier>(stored);
    Magnifier* newLoupe = kindOf<Magnifier>(updated);
    // Moving a linked magnifier leaves its partner alone; only a new radius or zoom has to be
    // carried over.
    if (oldLoupe && newLoupe && (oldLoupe->radius != newLoupe->radius || oldLoupe->zoom != newLoupe->zoom)) {
        const std::optional<AnnotationItem> partner = linkedMagnifier(item.id);
        const int partnerIndex = partner ? indexOf(partner->id) : -1;
        // This points into the annotations vector and stays valid because nothing is inserted or
        // erased before the last use.
        Magnifier* partnerLoupe = partnerIndex >= 0 ? kindOf<Magnifier>(m_document->annotations[partnerIndex]) : nullptr;
        // A partner without a positive radius cannot carry a ratio; the pair is left as it is.
        if (partnerLoupe && partnerLoupe->radius > 0) {
            const double radius = newLoupe->radius;
            // NaN has to be replaced before the clamp, since std::max(NaN, 1.0) returns NaN.
            const double zoomIn = std::isnan(newLoupe->zoom) ? 1 : newLoupe->zoom;
            // An item without a source id is the source of the pair. The rule kept in both
            // branches is that the display radius equals the source radius times the zoom, with
            // both ends sharing that zoom. A source of radius 50 set to zoom 3 gives its display
            // radius 150.
            if (!updated.magnifierSourceID) {
                const double zoom = std::max(zoomIn, 1.0);
                newLoupe->zoom = zoom;
                partnerLoupe->radius = radius * zoom;
                partnerLoupe->zoom = zoom;
            } else {
                const double partnerRadius = partnerLoupe->radius;
                const double ratio = radius / partnerRadius;
                // An unchanged radius means the zoom was edited; otherwise the radius decides,
                // even if both changed. With a source of 40, dragging the display from 80 to 120
                // gives zoom 3. Dragging it to 20 gives a ratio of 0.5, raised to 1, so the radius
                // becomes 40 and the display never ends up smaller than its source.
                const double zoom = radius == oldLoupe->radius ? std::max(zoomIn, 1.0)
                                                               : (std::isnan(ratio) ? 1.0 : std::max(ratio, 1.0));
                newLoupe->radius = partnerRadius * zoom;
                newLoupe->zoom = zoom;
                partnerLoupe->zoom = zoom;
            }
        }
    }
    m_document->annotations[index] = updated;
    documentChanged();
    // The old item counts too, because replacing a pixel effect must also remove its traces. A
    // deferred refresh still marks the geometry cache dirty and redraws.
    finishAnnotationChange((updated.isPixelEffect() || stored.isPixelEffect()) && !deferPixelEffectRefresh);
}

void EditorViewModel::updateSelectedAnnotation(bool recordUndo, const std::function<void(AnnotationItem&)>& mutate) {
    const std::optional<AnnotationItem> selected = singleSelectedAnnotation();
    if (!selected) return;
    AnnotationItem copy = *selected;
    mutate(copy);
    // Changes are made on a copy and compared, so setting a value that is already set adds no undo
    // step.
    if (copy == *selected) return;
    updateAnnotation(copy, recordUndo, false);
}

void EditorViewModel::deleteSelectedAnnotations() {
    if (m_selectedAnnotationIDs.isEmpty() || !m_document) return;
    // Only what is really removed counts: ids of items already gone neither record nor report.
    const auto isSelected = [this](const AnnotationItem& item) { return m_selectedAnnotationIDs.contains(item.id); };
    const auto removed = std::ranges::count_if(m_document->annotations, isSelected);
    if (removed == 0) return;
    // Has to be worked out before the erase, while the selected items are still there to ask.
    const bool hadEffect = std::ranges::any_of(m_document->annotations, [&](const AnnotationItem& item) {
        return isSelected(item) && item.isPixelEffect();
    });
    const QString count = QString::number(removed);
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("删除 %1$@ 个标注"), count));
    for (AnnotationItem& item : m_document->annotations) {
        // A surviving magnifier must not keep the id of a deleted source. Clearing it after the
        // snapshot lets undo bring back the link along with the source.
        if (item.magnifierSourceID && m_selectedAnnotationIDs.contains(*item.magnifierSourceID)) item.magnifierSourceID.reset();
    }
    std::erase_if(m_document->annotations, isSelected);
    documentChanged();
    // The selection is emptied only now because isSelected reads it during the erase.
    setSelectedAnnotationIDs({});
    finishAnnotationChange(hadEffect);
    showToast(L10n::text(QStringLiteral("已删除 %1$@ 个标注"), count));
}

void EditorViewModel::duplicateSelectedAnnotations() {
    if (m_selectedAnnotationIDs.isEmpty() || !m_document) return;
    // The originals are copied out first, since appending to the annotations while iterating over
    // them would invalidate the iteration. They keep their stacking order.
    std::vector<AnnotationItem> sources;
    for (const AnnotationItem& item : m_document->annotations) {
        if (m_selectedAnnotationIDs.contains(item.id)) sources.push_back(item);
    }
    if (sources.empty()) return;
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("复制标注")));
    QSet<QUuid> copies;
    for (const AnnotationItem& source : sources) {
        const AnnotationItem moved = AnnotationGeometry::translated(source, QPointF(24, 24));
        // Each copy gets its own id and no magnifier link, even if both ends of a pair were
        // duplicated. Items are appended directly instead of through addAnnotation, so all copies
        // share one undo step and the next counter number does not move.
        const AnnotationItem copy{QUuid::createUuid(), moved.kind, std::nullopt};
        m_document->annotations.push_back(copy);
        copies.insert(copy.id);
    }
    documentChanged();
    setSelectedAnnotationIDs(copies);
    finishAnnotationChange(std::ranges::any_of(sources, &AnnotationItem::isPixelEffect));
    showToast(L10n::text(QStringLiteral("已复制 %1$@ 个标注"), QString::number(sources.size())));
}

// The next counter number is left as it is. An already empty document records no undo step.
void EditorViewModel::clearAllAnnotations() {
    if (!m_document || m_document->annotations.empty()) return;
    const bool hadEffect = std::ranges::any_of(m_document->annotations, &AnnotationItem::isPixelEffect);
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("清空所有标注")));
    m_document->annotations.clear();
    documentChanged();
    setSelectedAnnotationIDs({});
    finishAnnotationChange(hadEffect);
    showToast(L10n::text(QStringLiteral("已清空所有标注")));
}

void EditorViewModel::clearAllRulers() {
    if (!m_document || std::ranges::none_of(m_document->annotations, &AnnotationItem::isRuler)) return;
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("清除所有标尺")));
    std::erase_if(m_document->annotations, [](const AnnotationItem& item) { return item.isRuler(); });
    documentChanged();
    // The lookup runs after the erase, so ids of removed rulers drop out and the rest of the
    // selection survives.
    QSet<QUuid> kept;
    for (const QUuid& id : std::as_const(m_selectedAnnotationIDs)) {
        if (indexOf(id) >= 0) kept.insert(id);
    }
    setSelectedAnnotationIDs(kept);
    finishAnnotationChange(false);
    showToast(L10n::text(QStringLiteral("已清除所有标尺")));
}

// The end of the vector is the top layer. Works only with exactly one selected annotation, and an
// item already at the requested end returns before the snapshot, leaving no empty undo step.
void EditorViewModel::moveSelectedLayer(const QString& label, bool towardsTop, bool allTheWay) {
    if (m_selectedAnnotationIDs.size() != 1 || !m_document) return;
    const int index = indexOf(*m_selectedAnnotationIDs.begin());
    if (index < 0) return;
    auto& items = m_document->annotations;
    const int last = int(items.size()) - 1;
    if (towardsTop ? index >= last : index <= 0) return;
    m_document->pushUndoSnapshot(L10n::text(label));
    // With A B C D and B selected, moving all the way up has target 3 and gives A C D B, while one
    // step up has target 2 and gives A C B D.
    const int target = allTheWay ? (towardsTop ? last : 0) : (towardsTop ? index + 1 : index - 1);
    if (allTheWay) {
        AnnotationItem item = std::move(items[index]);
        items.erase(items.begin() + index);
        // The target stays valid after the erase: for the top it equals the shortened vector's
        // size, which makes this an append.
        items.insert(items.begin() + target, std::move(item));
    } else {
        std::swap(items[index], items[target]);
    }
    const bool movedEffect = items[target].isPixelEffect();
    documentChanged();
    // The effect raster stacks regions too, so it must follow the new order to match the export.
    finishAnnotationChange(movedEffect);
}

void EditorViewModel::bringSelectedToFront() {
    moveSelectedLayer(QStringLiteral("置顶图层"), true, true);
}

void EditorViewModel::sendSelectedToBack() {
    moveSelectedLayer(QStringLiteral("置底图层"), false, true);
}

void EditorViewModel::bringSelectedForward() {
    moveSelectedLayer(QStringLiteral("上移一层"), true, false);
}

void EditorViewModel::sendSelectedBackward() {
    moveSelectedLayer(QStringLiteral("下移一层"), false, false);
}

// MARK: - Tool defaults, counters, spotlight dimming

std::optional<AnnotationItem> EditorViewModel::defaultParameters(AnnotationTool tool) const {
    // Builds an unstored item with empty geometry and the current tool settings; the document does
    // not change.
    const auto make = [](AnnotationKind kind) { return AnnotationItem{QUuid::createUuid(), std::move(kind), std::nullopt}; };
    switch (tool) {
    case AnnotationTool::select:
    // These tools draw no annotation, so callers must handle an empty result.
    case AnnotationTool::backdrop: return std::nullopt;
    case AnnotationTool::arrowLine:
        return make(ArrowLine{{}, {}, {}, m_arrowBodyStyle, m_arrowHeadStyle, m_lineDashStyle, m_strokeWidth, m_strokeColor});
    case AnnotationTool::rectangle:
        return make(Shape{{}, m_shapeKind, m_shapeCornerRadius, m_strokeWidth, m_strokeColor, m_shapeFillColor});
    case AnnotationTool::text:
        return make(Text{{}, {}, std::nullopt, m_textFontSize, m_textBold, m_textColor, m_textBackgroundColor,
                         m_textShowBackground, m_textShowBorder, m_textHasOutline, std::nullopt});
    case AnnotationTool::counter:
        // The next number is only read here; addAnnotation advances it once the counter is stored.
        return make(Counter{{}, std::nullopt, nextCounterNumber(), m_counterRadius, m_counterShape, m_counterFillColor,
                            m_counterTextColor, m_counterShowBorder});
    case AnnotationTool::freehand: return make(Freehand{{}, m_strokeWidth, m_strokeColor, m_freehandOpacity});
    case AnnotationTool::highlighter:
        return make(Highlighter{{}, m_highlighterWidth, m_highlighterColor, m_highlighterOpacity});
    case AnnotationTool::blurErase: return make(BlurErase{{}, m_blurEraseMode, m_blurEraseStrength});
    case AnnotationTool::magnifier:
        return make(Magnifier{{}, m_magnifierRadius, m_magnifierZoom, m_magnifierRoundedRect, m_magnifierBorderColor,
                              m_magnifierBorderWidth, m_magnifierHasShadow});
    case AnnotationTool::spotlight: return make(Spotlight{{}, m_spotlightShape});
    case AnnotationTool::ruler: return make(Ruler{{}, {}, m_rulerColor, m_rulerScaleFactor});
    }
    return std::nullopt;
}

// The reverse of defaultParameters: copies an item's style into the tool settings and ignores its
// position and words. Arrows, shapes and freehand share one stroke width and colour, so a change
// through one shows up in the others. A new annotation kind will not compile until it has a branch
// here.
void EditorViewModel::syncToolDefaults(const AnnotationItem& item) {
    std::visit(Overloaded{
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
                       // The number belongs to the document, not to the tool settings, so changing
                       // it records an undo step.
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
                   },
                   [this](const Spotlight& k) { setSpotlightShape(k.shape); },
                   [this](const Ruler& k) {
                       setRulerColor(k.color);
                       setRulerScaleFactor(k.scaleFactor);
                   },
               },
               item.kind);
}

// Entry point for style changes. With exactly one annotation selected it edits that one with undo;
// with none or several it changes the tool defaults. The selected item need not match the given
// tool, so mutate has to cope with other kinds.
void EditorViewModel::updateSelectionOrToolDefaults(AnnotationTool tool,
                                                    const std::function<void(AnnotationItem&)>& mutate) {
    if (singleSelectedAnnotation()) {
        updateSelectedAnnotation(true, mutate);
        return;
    }
    std::optional<AnnotationItem> item = defaultParameters(tool);
    if (!item) return;
    // The item is only a carrier: of what mutate changes, just the fields that syncToolDefaults
    // copies survive.
    mutate(*item);
    syncToolDefaults(*item);
}

void EditorViewModel::setNextCounterNumber(qint64 number) {
    // Clamped to 1 to 999 while still 64 bits wide, so a huge number cannot wrap when narrowed: 0
    // becomes 1 and 5000 becomes 999. The equality check uses the clamped value, so 5000 changes
    // nothing at 999.
    const int clamped = int(std::min<qint64>(std::max<qint64>(number, 1), 999));
    if (!m_document || clamped == m_document->nextCounterNumber) return;
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("调整序号")));
    m_document->nextCounterNumber = clamped;
    documentChanged();
}

void EditorViewModel::setSpotlightDimOpacity(double value) {
    if (!m_document) return;
    // NaN would pass through min and max and never equal the stored value, so it is mapped to the
    // lower bound first. A value of 1.0 becomes 0.92.
    const double clamped = std::isnan(value) ? 0.1 : std::min(std::max(value, 0.1), 0.92);
    if (clamped == m_document->spotlightDimOpacity) return;
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("调整聚光灯")));
    m_document->spotlightDimOpacity = clamped;
    documentChanged();
    setGeometryCacheDirty();
    bumpRenderVersion();
}

// MARK: - Magnifier links

std::optional<AnnotationItem> EditorViewModel::linkedMagnifier(const QUuid& id) const {
    // The link is stored only on the display end, as the id of its source. The search therefore
    // runs both ways: from a display by its stored id, from a source by looking for the item that
    // names it. The result is a copy, so callers look up its index again before writing.
    const auto& items = annotations();
    const int index = indexOf(id);
    if (index < 0 || !kindOf<Magnifier>(items[index])) return std::nullopt;
    const AnnotationItem& item = items[index];
    for (const AnnotationItem& candidate : items) {
        if ((item.magnifierSourceID && candidate.id == *item.magnifierSourceID) || candidate.magnifierSourceID == id) {
            return candidate;
        }
    }
    return std::nullopt;
}

void EditorViewModel::connectMagnifiers(const QUuid& from, const QUuid& to) {
    // A magnifier belongs to one pair at most, so an end that is already linked has to be
    // disconnected first.
    if (from == to || linkedMagnifier(from) || linkedMagnifier(to)) return;
    const int a = indexOf(from);
    const int b = indexOf(to);
    if (a < 0 || b < 0) return;
    auto& items = m_document->annotations;
    Magnifier* la = kindOf<Magnifier>(items[a]);
    Magnifier* lb = kindOf<Magnifier>(items[b]);
    if (!la || !lb) return;
    const double small = std::min(la->radius, lb->radius);
    const double large = std::max(la->radius, lb->radius);
    // Tested before the division below and before the snapshot, so a refused pair leaves no undo
    // step.
    if (!(small > 0)) return;
    // The smaller radius becomes the source whatever the argument order; only for equal radii does
    // the order decide, with the second one becoming the display.
    const bool toIsDisplay = la->radius <= lb->radius;
    const int displayIndex = toIsDisplay ? b : a;
    const int sourceIndex = toIsDisplay ? a : b;
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("连接放大镜")));
    items[displayIndex].magnifierSourceID = items[sourceIndex].id;
    // Radii 40 and 120 give zoom 3 and stay as they are. Radii 40 and 60 give 1.5, raised to 2, so
    // the display grows to 80. The minimum of 2 applies only when connecting; later edits may go
    // down to 1.
    const double zoom = std::max(large / small, 2.0);
    kindOf<Magnifier>(items[sourceIndex])->zoom = zoom;
    Magnifier* display = kindOf<Magnifier>(items[displayIndex]);
    display->radius = small * zoom;
    display->zoom = zoom;
    documentChanged();
    setGeometryCacheDirty();
    bumpRenderVersion();
}

void EditorViewModel::disconnectMagnifier(const QUuid& id) {
    const std::optional<AnnotationItem> partner = linkedMagnifier(id);
    if (!partner) return;
    auto& items = m_document->annotations;
    // Either end may be passed in, but only the display carries the link, so the search picks
    // whichever of the two has a source id. Radius and zoom of both stay as they were.
    const auto display = std::ranges::find_if(items, [&](const AnnotationItem& item) {
        return (item.id == id || item.id == partner->id) && item.magnifierSourceID;
    });
    if (display == items.end()) return;
    m_document->pushUndoSnapshot(L10n::text(QStringLiteral("断开连接")));
    display->magnifierSourceID.reset();
    documentChanged();
    setGeometryCacheDirty();
    bumpRenderVersion();
}

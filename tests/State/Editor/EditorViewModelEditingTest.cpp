/*
 * Drives the editor's annotation commands without a canvas and checks three things after them: the
 * annotation list, the undo stack and the toast. Text goes through a draft that is begun, filled
 * and then committed or cancelled; the other items are added, edited, restacked or linked
 * directly. A recurring pattern is to note the size of the undo stack, run a command that should
 * change nothing, and compare, because an empty step would make undo appear to do nothing. The
 * later tests cover settings that feed new items and are themselves clamped and partly recorded in
 * history.
 */
#include "State/Editor/EditorViewModel.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using Field = EditorViewModel::Field;

namespace {

// Looks the item up afresh on each call, because an edit may replace the list. Callers read one
// member at once and keep no reference across an edit. An id of another kind fails too, as
// std::get throws.
const AnnotationKinds::Magnifier& loupe(const EditorViewModel& editor, const QUuid& id) {
    for (const AnnotationItem& item : editor.annotations()) {
        if (item.id == id) return std::get<AnnotationKinds::Magnifier>(item.kind);
    }
    throw std::runtime_error("no such magnifier");
}

// An empty history gives a null string, so a label check fails normally instead of calling back()
// on an empty container, which is undefined.
QString lastLabel(const EditorViewModel& editor) {
    return editor.document()->undoStack.empty() ? QString() : editor.document()->undoStack.back().label;
}

}  // namespace

TEST(EditorViewModelEditingTest, NewTextIsTrimmedAndStyledFromTheSettings) {
    EditorFixture f;
    f.load();
    f.editor.setTextFontSize(30);
    // Beginning a text must already raise the version, before there is any annotation to draw. The
    // number is therefore taken ahead of beginNewText.
    const int version = f.editor.annotationRenderVersion();
    f.editor.beginNewText({12, 8});
    EXPECT_GT(f.editor.annotationRenderVersion(), version);
    f.editor.setEditingTextDraft(QStringLiteral("  hello \n"));
    f.editor.commitTextEditingIfNeeded();
    // A fatal check, since indexing an empty list on the next line would be undefined.
    ASSERT_EQ(f.editor.annotations().size(), 1u);
    const AnnotationItem& item = f.editor.annotations()[0];
    const auto& text = std::get<AnnotationKinds::Text>(item.kind);
    EXPECT_EQ(text.text, QStringLiteral("hello"));
    EXPECT_EQ(text.origin, QPointF(12, 8));
    EXPECT_EQ(text.fontSize, 30);
    // A fresh text has no width limit; one appears only when set on the item, as the next test
    // does.
    EXPECT_FALSE(text.maxWidth);
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), QSet<QUuid>{item.id});

    // Blank drafts add nothing and record nothing.
    const auto steps = f.editor.document()->undoStack.size();
    f.editor.beginNewText({0, 0});
    f.editor.setEditingTextDraft(QStringLiteral(" \r\n\t"));
    f.editor.commitTextEditingIfNeeded();
    EXPECT_EQ(f.editor.annotations().size(), 1u);
    EXPECT_EQ(f.editor.document()->undoStack.size(), steps);
}

TEST(EditorViewModelEditingTest, ExistingTextIsUpdatedKeptOrDeleted) {
    EditorFixture f;
    f.load();
    f.editor.beginNewText({5, 5});
    f.editor.setEditingTextDraft(QStringLiteral("words"));
    f.editor.commitTextEditingIfNeeded();
    AnnotationItem item = f.editor.annotations()[0];
    // Gives the text a width that the draft knows nothing about, so that the later commit can be
    // seen to replace the words and keep the rest of the item.
    std::get<AnnotationKinds::Text>(item.kind).maxWidth = 80;
    f.editor.updateAnnotation(item, false, false);
    f.editor.setTextFontSize(50);  // the settings do not reach an existing text
    // A lambda reads the stack anew at each call, while before holds the size at this point.
    const auto steps = [&] { return f.editor.document()->undoStack.size(); };
    const auto before = steps();

    // The selection is emptied first; otherwise the check below could not tell whether the commit
    // selects the item.
    f.editor.setSelectedAnnotationIDs({});
    f.editor.beginEditingExistingText(f.editor.annotations()[0]);
    f.editor.commitTextEditingIfNeeded();  // unchanged text: no step, but selected
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), QSet<QUuid>{item.id});

    f.editor.beginEditingExistingText(f.editor.annotations()[0]);
    f.editor.setEditingTextDraft(QStringLiteral("other words"));
    f.editor.cancelTextEditing();
    EXPECT_EQ(std::get<AnnotationKinds::Text>(f.editor.annotations()[0].kind).text, QStringLiteral("words"));

    f.editor.beginEditingExistingText(f.editor.annotations()[0]);
    f.editor.setEditingTextDraft(QStringLiteral("other words"));
    f.editor.beginEditingExistingText(arrow());  // not a text: the edit stays open
    EXPECT_TRUE(f.editor.isEditingText());
    f.editor.commitTextEditingIfNeeded();
    const auto& text = std::get<AnnotationKinds::Text>(f.editor.annotations()[0].kind);
    EXPECT_EQ(text.text, QStringLiteral("other words"));
    // The commit changes only the words: the width of 80 stays, and so does the font size of 24
    // from creation, although the setting is 50 by now.
    EXPECT_EQ(text.maxWidth, 80);
    EXPECT_EQ(text.fontSize, 24);
    EXPECT_EQ(steps(), before + 1);

    f.editor.beginEditingExistingText(f.editor.annotations()[0]);
    // Emptying an existing text deletes the item and records a step, unlike a blank new text,
    // which leaves no trace.
    f.editor.setEditingTextDraft({});
    f.editor.commitTextEditingIfNeeded();
    EXPECT_TRUE(f.editor.annotations().empty());
    EXPECT_TRUE(f.editor.selectedAnnotationIDs().isEmpty());
    EXPECT_EQ(lastLabel(f.editor), QStringLiteral("Delete Empty Text"));
}

TEST(EditorViewModelEditingTest, LoadingAnotherImageCancelsAnOpenEdit) {
    EditorFixture f;
    f.load();
    f.editor.beginNewText({5, 5});
    f.editor.setEditingTextDraft(QStringLiteral("meant for the first image"));
    // The second load must drop the draft. If it survived, the commit below would put words meant
    // for the first picture onto this one.
    f.load();
    EXPECT_FALSE(f.editor.isEditingText());
    f.editor.commitTextEditingIfNeeded();
    EXPECT_TRUE(f.editor.annotations().empty());
    EXPECT_TRUE(f.editor.document()->undoStack.empty());
}

TEST(EditorViewModelEditingTest, DeleteCountsOnlyWhatItRemoves) {
    EditorFixture f;
    f.load();
    const AnnotationItem source = magnifier(40);
    const AnnotationItem display = magnifier(80);
    f.editor.addAnnotation(source, false);
    f.editor.addAnnotation(display, false);
    f.editor.connectMagnifiers(source.id, display.id);
    // One id is in the document and the other is random, so the label and the toast must count 1,
    // not the size of the selection.
    f.editor.setSelectedAnnotationIDs({source.id, QUuid::createUuid()});
    f.editor.deleteSelectedAnnotations();
    ASSERT_EQ(f.editor.annotations().size(), 1u);
    // The remaining magnifier was the display of the deleted one. Its link has to be cleared, or
    // it would point at an item that no longer exists.
    EXPECT_FALSE(f.editor.annotations()[0].magnifierSourceID);
    EXPECT_EQ(lastLabel(f.editor), QStringLiteral("Delete 1 Annotation"));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Deleted 1 annotation"));

    // Only ids that are gone: no step, no toast.
    const auto steps = f.editor.document()->undoStack.size();
    // A known message is put up first, so an unwanted toast would show as a change of text.
    f.editor.showToast(QStringLiteral("before"));
    f.editor.setSelectedAnnotationIDs({QUuid::createUuid()});
    f.editor.deleteSelectedAnnotations();
    EXPECT_EQ(f.editor.document()->undoStack.size(), steps);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("before"));
}

TEST(EditorViewModelEditingTest, DuplicateClearAndRulers) {
    EditorFixture f;
    f.load();
    const AnnotationItem a = arrow();
    const AnnotationItem r = ruler();
    // The item carries number 7 so that its own number and the editor's running number cannot be
    // confused.
    const AnnotationItem counter{QUuid::createUuid(), AnnotationKinds::Counter{{50, 50}, std::nullopt, 7, 18},
                                 std::nullopt};
    f.editor.addAnnotation(a, false);
    f.editor.addAnnotation(r, false);
    f.editor.addAnnotation(counter, false);
    // Adding a counter moves the running number on by one, from 1 to 2, whatever number the item
    // itself shows.
    EXPECT_EQ(f.editor.nextCounterNumber(), 2);
    // The ids are given out of list order. The copies still follow the list: arrow at index 3,
    // ruler at 4, counter at 5.
    f.editor.setSelectedAnnotationIDs({a.id, counter.id, r.id});
    f.editor.duplicateSelectedAnnotations();
    ASSERT_EQ(f.editor.annotations().size(), 6u);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Duplicated 3 annotations"));
    const auto& copy = std::get<AnnotationKinds::ArrowLine>(f.editor.annotations()[3].kind);
    // The original starts at (10, 10), so copies are shifted by 24 in both directions and do not
    // hide what they were made from.
    EXPECT_EQ(copy.start, QPointF(34, 34));
    EXPECT_EQ(std::get<AnnotationKinds::Counter>(f.editor.annotations()[5].kind).number, 7);
    // A copied counter keeps its 7 and does not use up a number, unlike one that is added.
    EXPECT_EQ(f.editor.nextCounterNumber(), 2);
    EXPECT_EQ(f.editor.selectedAnnotationIDs().size(), 3);

    f.editor.setSelectedAnnotationIDs({r.id, a.id});
    f.editor.clearAllRulers();
    // The original ruler and its copy both go, selected or not: 6 − 2 = 4. The removed id must
    // also leave the selection, while the arrow stays selected.
    EXPECT_EQ(f.editor.annotations().size(), 4u);
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), QSet<QUuid>{a.id});

    f.editor.clearAllAnnotations();
    EXPECT_TRUE(f.editor.annotations().empty());
    // Clearing the items does not restart the counting.
    EXPECT_EQ(f.editor.nextCounterNumber(), 2);
    const auto steps = f.editor.document()->undoStack.size();
    f.editor.clearAllAnnotations();
    EXPECT_EQ(f.editor.document()->undoStack.size(), steps);
}

TEST(EditorViewModelEditingTest, LayerMovesAndTheEffectRaster) {
    EditorFixture f;
    f.load();
    const AnnotationItem bottom = blur({10, 10, 30, 30});
    const AnnotationItem top{QUuid::createUuid(),
                             AnnotationKinds::BlurErase{{20, 20, 30, 30}, BlurEraseMode::pixelate, 1}, std::nullopt};
    f.editor.addAnnotation(bottom, false);
    f.editor.addAnnotation(top, false);
    // Qt gives a QImage a new cache key when its pixels are replaced or altered, so comparing keys
    // shows whether the raster was made again without comparing pixels.
    const qint64 raster = f.editor.backdropBaseImage().cacheKey();
    f.editor.setSelectedAnnotationIDs({top.id});
    const auto steps = f.editor.document()->undoStack.size();
    // Neither move can go further up, so neither may record a step.
    f.editor.bringSelectedToFront();  // already on top
    f.editor.bringSelectedForward();
    EXPECT_EQ(f.editor.document()->undoStack.size(), steps);
    f.editor.sendSelectedBackward();
    EXPECT_EQ(f.editor.annotations()[0].id, top.id);
    EXPECT_EQ(lastLabel(f.editor), QStringLiteral("Send Backward"));
    // The canvas raster follows the new stacking, as the export does.
    EXPECT_NE(f.editor.backdropBaseImage().cacheKey(), raster);
    // The same image, list and backdrop are rendered directly as the reference. The two effects
    // overlap between (20, 20) and (40, 40), so the stacking order matters to the pixels there.
    const auto expected = AnnotationCompositor::renderBackdropAndPixelEffects(
        f.editor.document()->currentImage, f.editor.annotations(), f.editor.backdrop());
    EXPECT_EQ(f.editor.backdropBaseImage(), *expected);
}

TEST(EditorViewModelEditingTest, MagnifierCouplingAndLinks) {
    EditorFixture f;
    f.load();
    const AnnotationItem a = magnifier(85);
    const AnnotationItem b = magnifier(85);
    f.editor.addAnnotation(a, false);
    f.editor.addAnnotation(b, false);
    const auto steps = f.editor.document()->undoStack.size();
    // Linking a magnifier to itself is ignored and leaves no step.
    f.editor.connectMagnifiers(a.id, a.id);
    EXPECT_EQ(f.editor.document()->undoStack.size(), steps);
    f.editor.connectMagnifiers(a.id, b.id);
    // The display's radius is the source's times the zoom: 85 × 2 = 170.
    EXPECT_EQ(loupe(f.editor, b.id).radius, 170);  // equal radii: `to` becomes the display
    EXPECT_EQ(loupe(f.editor, a.id).zoom, 2);
    // The link can be followed from either end, so a caller need not know which of the two is the
    // source.
    EXPECT_EQ(f.editor.linkedMagnifier(a.id)->id, b.id);
    EXPECT_EQ(f.editor.linkedMagnifier(b.id)->id, a.id);

    // Source edited to zoom 3: the display grows to 255.
    f.editor.setSelectedAnnotationIDs({a.id});
    // Editing the source pushes the new zoom to the display and resizes it: 85 × 3 = 255.
    f.editor.updateSelectedAnnotation(
        true, [](AnnotationItem& item) { std::get<AnnotationKinds::Magnifier>(item.kind).zoom = 3; });
    EXPECT_EQ(loupe(f.editor, b.id).radius, 255);
    EXPECT_EQ(loupe(f.editor, b.id).zoom, 3);
    // Display edited to a radius below its source: zoom floors at 1 and it takes the source's radius.
    f.editor.setSelectedAnnotationIDs({b.id});
    f.editor.updateSelectedAnnotation(
        true, [](AnnotationItem& item) { std::get<AnnotationKinds::Magnifier>(item.kind).radius = 30; });
    // A radius of 30 over the source's 85 would give a zoom of about 0.35. Held at 1, it makes the
    // display 85 × 1 = 85, and the source takes over the same zoom.
    EXPECT_EQ(loupe(f.editor, b.id).radius, 85);
    EXPECT_EQ(loupe(f.editor, a.id).zoom, 1);

    // The source's id is enough to break the link, although the display is the one that holds
    // magnifierSourceID.
    f.editor.disconnectMagnifier(a.id);
    EXPECT_FALSE(f.editor.linkedMagnifier(a.id));
    EXPECT_EQ(lastLabel(f.editor), QStringLiteral("Disconnect"));
}

TEST(EditorViewModelEditingTest, CouplingSkipsAPartnerWithoutRadius) {
    EditorFixture f;
    f.load();
    const AnnotationItem source = magnifier(40);
    const AnnotationItem display = magnifier(100);
    f.editor.addAnnotation(source, false);
    f.editor.addAnnotation(display, false);
    f.editor.connectMagnifiers(source.id, display.id);
    // Works on a copy taken after linking, so the update does not overwrite what connectMagnifiers
    // changed. Index 0 is still the source.
    AnnotationItem flat = f.editor.annotations()[0];
    std::get<AnnotationKinds::Magnifier>(flat.kind).radius = 0;
    f.editor.updateAnnotation(flat, false, false);
    AnnotationItem edited = f.editor.annotations()[1];
    // With a source radius of 0, the zoom would be 150 / 0. The coupling has to be skipped: the
    // display keeps the 150 it was given, its zoom stays finite and the source is left at 0.
    std::get<AnnotationKinds::Magnifier>(edited.kind).radius = 150;
    f.editor.updateAnnotation(edited, false, false);
    EXPECT_EQ(loupe(f.editor, display.id).radius, 150);
    EXPECT_TRUE(std::isfinite(loupe(f.editor, display.id).zoom));
    EXPECT_EQ(loupe(f.editor, source.id).radius, 0);
}

TEST(EditorViewModelEditingTest, ConnectChoosesRolesBySize) {
    struct Case {
        double from, to;
        double zoom, displayRadius;
        bool fromIsDisplay;
    };
    // The larger one becomes the display. For 40 and 200 the zoom is 200 / 40 = 5. For 150 and 100
    // the roles swap: the ratio is 1.5 but the zoom comes out as 2, so the display grows to 100 ×
    // 2 = 200. The last two rows only test refusal, and their zoom and radius are not read.
    for (const Case c : {Case{40, 200, 5, 200, false}, Case{150, 100, 2, 200, true}, Case{0, 100, 1, 100, false},
                         Case{100, std::nan(""), 1, std::nan(""), false}}) {
        EditorFixture f;
        f.load();
        const AnnotationItem from = magnifier(c.from);
        const AnnotationItem to = magnifier(c.to);
        f.editor.addAnnotation(from, false);
        f.editor.addAnnotation(to, false);
        f.editor.connectMagnifiers(from.id, to.id);
        const QUuid display = c.fromIsDisplay ? from.id : to.id;
        if (!(c.from > 0) || std::isnan(c.to)) {  // a partner without a usable radius is never linked
            EXPECT_FALSE(f.editor.linkedMagnifier(from.id));
            // The two steps are the two additions; a refused link adds no third.
            EXPECT_EQ(f.editor.document()->undoStack.size(), 2u);
            continue;
        }
        EXPECT_EQ(loupe(f.editor, display).radius, c.displayRadius);
        EXPECT_EQ(loupe(f.editor, display).zoom, c.zoom);
    }
}

TEST(EditorViewModelEditingTest, ToolDefaultsFlowBothWays) {
    EditorFixture f;
    f.load();
    const auto first = f.editor.defaultParameters(AnnotationTool::arrowLine);
    const auto second = f.editor.defaultParameters(AnnotationTool::arrowLine);
    // Each call returns a template with an id of its own, so two items made from the defaults can
    // never share one.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->kind, second->kind);
    EXPECT_FALSE(f.editor.defaultParameters(AnnotationTool::select));
    EXPECT_FALSE(f.editor.defaultParameters(AnnotationTool::backdrop));

    // Nothing selected: the edit goes to the settings, without history.
    f.editor.updateSelectionOrToolDefaults(AnnotationTool::highlighter, [](AnnotationItem& item) {
        std::get<AnnotationKinds::Highlighter>(item.kind).strokeWidth = 40;
    });
    EXPECT_EQ(f.editor.highlighterWidth(), 40);
    EXPECT_TRUE(f.editor.document()->undoStack.empty());
    // One selected: the item changes with one step and the settings stay.
    const AnnotationItem item = arrow();
    f.editor.addAnnotation(item, true);
    f.editor.updateSelectionOrToolDefaults(AnnotationTool::arrowLine, [](AnnotationItem& a) {
        std::get<AnnotationKinds::ArrowLine>(a.kind).strokeWidth = 9;
    });
    // The edit went to the selected arrow, so the setting keeps its 4 and the next arrow is not
    // affected.
    EXPECT_EQ(f.editor.strokeWidth(), 4);
    EXPECT_EQ(lastLabel(f.editor), QStringLiteral("Edit Arrow"));

    // The counter template's number goes through the clamped, recorded setter.
    struct Case {
        qint64 number;
        int expected;
    };
    for (const Case c : {Case{1500, 999}, Case{0, 1}, Case{1, 1}}) {
        // Without this the arrow selected above would be the target, and the lambda would ask it
        // for a Counter.
        f.editor.setSelectedAnnotationIDs({});
        const auto before = f.editor.document()->undoStack.size();
        f.editor.updateSelectionOrToolDefaults(AnnotationTool::counter, [&](AnnotationItem& counter) {
            std::get<AnnotationKinds::Counter>(counter.kind).number = c.number;
        });
        EXPECT_EQ(f.editor.nextCounterNumber(), c.expected);
        // The cases share one editor and run in order: 999, then 1, then 1 again. The last one
        // changes nothing and so records nothing.
        EXPECT_EQ(f.editor.document()->undoStack.size(), before + (c.number == 1 ? 0 : 1));
    }
}

TEST(EditorViewModelEditingTest, SpotlightDimmingIsClampedAndRecorded) {
    EditorFixture f;
    f.load();
    struct Case {
        double value;
        double stored;
    };
    // The order matters, because a step is recorded only when the stored value differs from the
    // one before: 0.1, 0.92, 0.1 and 0.5 make four. NaN ends at the lower bound.
    for (const Case c : {Case{0.05, 0.1}, Case{1, 0.92}, Case{std::nan(""), 0.1}, Case{0.5, 0.5}}) {
        f.editor.setSpotlightDimOpacity(c.value);
        EXPECT_EQ(f.editor.spotlightDimOpacity(), c.stored);
    }
    EXPECT_EQ(f.editor.document()->undoStack.size(), 4u);  // NaN → 0.1 differs from 0.92
    f.editor.setSpotlightDimOpacity(0.5);
    EXPECT_EQ(f.editor.document()->undoStack.size(), 4u);
}

TEST(EditorViewModelEditingTest, AddingACounterCountsOnWithoutBound) {
    EditorFixture f;
    f.load();
    // 999 is the most the setter accepts, yet adding a counter goes past it to 1000.
    f.editor.setNextCounterNumber(999);
    f.editor.addAnnotation(*f.editor.defaultParameters(AnnotationTool::counter), false);
    EXPECT_EQ(f.editor.nextCounterNumber(), 1000);
}

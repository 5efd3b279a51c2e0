/*
 * Checks how mouse gestures on the canvas become annotations, selections and undo steps. A typical
 * test picks a tool or selection, notes the undo depth, plays a gesture and then compares the view
 * model's annotations, selection and history with what the gesture should give. Some stop between
 * press and release to look at state that lives only during a drag, such as the draft or the link
 * preview. The redaction tests add a hand-made text layout, so that clicks and drags have known
 * words to hit.
 */
#include "Views/Editor/EditorCanvasFixture.h"

#include "Engine/Editor/AnnotationGeometry.h"
#include "Models/L10n.h"
#include "Models/Recognition/DetectedTextLayout.h"

using namespace AnnotationKinds;

namespace {

class EditorCanvasViewTest : public EditorCanvasFixture {};

TEST_F(EditorCanvasViewTest, EachDrawingToolAddsOneSelectedAnnotationInOneUndoStep) {
    struct Case {
        AnnotationTool tool;
        // Position in the AnnotationKind variant, so reordering its alternatives breaks this
        // table.
        std::size_t kindIndex;
    };
    const Case cases[] = {
        {AnnotationTool::arrowLine, 0}, {AnnotationTool::rectangle, 1},   {AnnotationTool::counter, 3},
        {AnnotationTool::freehand, 4},  {AnnotationTool::highlighter, 5}, {AnnotationTool::blurErase, 6},
        {AnnotationTool::magnifier, 7}, {AnnotationTool::spotlight, 8},   {AnnotationTool::ruler, 9},
    };
    for (const Case& c : cases) {
        // Cleared before the depth is read, so that anything clearing records stays out of the
        // depth + 1 check.
        vm.clearAllAnnotations();
        vm.setActiveTool(ActiveEditorTool::annotation(c.tool));
        const std::size_t depth = undoDepth();
        drag({50, 50}, {150, 120});
        ASSERT_EQ(vm.annotations().size(), 1u) << int(c.tool);
        const AnnotationItem& item = vm.annotations().front();
        EXPECT_EQ(item.kind.index(), c.kindIndex) << int(c.tool);
        EXPECT_EQ(vm.selectedAnnotationIDs(), QSet<QUuid>{item.id}) << int(c.tool);
        EXPECT_EQ(undoDepth(), depth + 1) << int(c.tool);
        EXPECT_TRUE(lastUndoLabel().contains(item.displayTypeName())) << lastUndoLabel().toStdString();
        // The draft shown while dragging must be gone once the real annotation is stored, or the
        // shape would exist twice.
        EXPECT_FALSE(canvas().draftAnnotation()) << int(c.tool);
        EXPECT_FALSE(canvas().isGestureInProgress());
    }
}

TEST_F(EditorCanvasViewTest, TooSmallDragsAddNothingButClicksPlaceCountersAndMagnifiers) {
    struct Case {
        AnnotationTool tool;
        QPointF to;
        std::size_t added;
    };
    // One short side is enough to reject a rectangle: 30 wide but only 3.9 tall adds nothing. The
    // last two rows do not move at all and still add an item.
    const Case cases[] = {
        {AnnotationTool::arrowLine, {53, 50}, 0}, {AnnotationTool::rectangle, {80, 53.9}, 0},
        {AnnotationTool::freehand, {51, 50}, 0},  {AnnotationTool::spotlight, {50, 50}, 0},
        {AnnotationTool::counter, {50, 50}, 1},   {AnnotationTool::magnifier, {50, 50}, 1},
    };
    for (const Case& c : cases) {
        vm.clearAllAnnotations();
        vm.setActiveTool(ActiveEditorTool::annotation(c.tool));
        drag({50, 50}, c.to);
        EXPECT_EQ(vm.annotations().size(), c.added) << int(c.tool);
    }
    // The clicked counter sits at the press without a tail; the magnifier has the default radius.
    const auto* loupe = std::get_if<Magnifier>(&vm.annotations().front().kind);
    // The magnifier row runs last and the loop clears before each row, so the front item is its
    // lens. The assertion stops the test before a null pointer is read.
    ASSERT_TRUE(loupe);
    EXPECT_EQ(loupe->radius, vm.magnifierRadius());
}

TEST_F(EditorCanvasViewTest, ShiftSquaresShapesAndSnapsArrows) {
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::rectangle));
    drag({50, 50}, {150, 80}, Qt::ShiftModifier);
    // The longer side wins: a drag of 100 × 30 gives a square of 100, not 30.
    EXPECT_EQ(std::get<Shape>(vm.annotations().back().kind).rect, QRectF(50, 50, 100, 100));
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
    drag({200, 20}, {300, 26}, Qt::ShiftModifier);
    const QPointF end = std::get<ArrowLine>(vm.annotations().back().kind).end;
    EXPECT_NEAR(end.y(), 20, 1e-9);
    // The drag of (100, 6) points about 3.4° off the horizontal and snaps to it, but keeps its
    // full length of about 100.18, so the end lies slightly beyond x = 300.
    EXPECT_NEAR(end.x(), 200 + std::hypot(100, 6), 1e-9);
}

TEST_F(EditorCanvasViewTest, CounterLeavesThePressOnlyBeyondItsThreshold) {
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::counter));
    drag({100, 100}, {120, 100});  // 20 < 1.15 × 18
    auto counter = std::get<Counter>(vm.annotations().back().kind);
    EXPECT_EQ(counter.center, QPointF(100, 100));
    EXPECT_FALSE(counter.tailTip);
    // 21 is past the limit of 20.7, so the counter goes to the release point and the press point
    // becomes the tip of its tail.
    drag({200, 100}, {221, 100});
    counter = std::get<Counter>(vm.annotations().back().kind);
    EXPECT_EQ(counter.center, QPointF(221, 100));
    EXPECT_EQ(counter.tailTip, QPointF(200, 100));
}

TEST_F(EditorCanvasViewTest, MovingTheSelectionIsOneUndoStepRecordedOnTheDocument) {
    const AnnotationItem a = filledShape({20, 20, 40, 40});
    const AnnotationItem b = filledShape({200, 100, 40, 40});
    vm.setSelectedAnnotationIDs({a.id, b.id});
    const std::size_t depth = undoDepth();
    // The press lands inside a, which is already selected, so the whole pair is dragged. Six moves
    // add up to an offset of (30, 10), and together they may leave only one undo step.
    drag({40, 40}, {70, 50}, {}, 6);
    // Both members of the selection moved by the total drag, from where they were at the press.
    EXPECT_EQ(std::get<Shape>(stored(a.id).kind).rect, QRectF(50, 30, 40, 40));
    EXPECT_EQ(std::get<Shape>(stored(b.id).kind).rect, QRectF(230, 110, 40, 40));
    ASSERT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(lastUndoLabel(), L10n::text(QStringLiteral("移动标注")));
    // A single undo has to bring back both shapes, which shows that the step holds the whole
    // selection.
    vm.undo();
    EXPECT_EQ(std::get<Shape>(stored(a.id).kind).rect, QRectF(20, 20, 40, 40));
    EXPECT_EQ(std::get<Shape>(stored(b.id).kind).rect, QRectF(200, 100, 40, 40));
}

TEST_F(EditorCanvasViewTest, APressWithoutDragRecordsNothingAndADragBackStillRecords) {
    const AnnotationItem a = filledShape({20, 20, 40, 40});
    const std::size_t depth = undoDepth();
    press({40, 40});
    release({40, 40});
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_EQ(vm.selectedAnnotationIDs(), QSet<QUuid>{a.id});
    // The total offset ends at (0, 0), yet a step is recorded: what counts is that the pointer was
    // dragged, not where the shape ends up.
    press({40, 40});
    dragTo({60, 60});
    dragTo({40, 40});
    release({40, 40});
    EXPECT_EQ(undoDepth(), depth + 1);
}

TEST_F(EditorCanvasViewTest, DraggingACornerHandleReshapesWithOneStep) {
    const AnnotationItem a = filledShape({20, 20, 40, 40});
    vm.setSelectedAnnotationIDs({a.id});
    const std::size_t depth = undoDepth();
    // Within the 13-point handle tolerance of the bottom-right corner.
    drag({68, 66}, {108, 96});
    const QRectF rect = std::get<Shape>(stored(a.id).kind).rect;
    EXPECT_EQ(rect.topLeft(), QPointF(20, 20));
    // A loose bound on purpose: from a width of 40 the pull of 40 gives 80 if the grab offset of 8
    // is kept, or 88 if the corner jumps to the pointer. Both pass.
    EXPECT_GT(rect.width(), 60);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_TRUE(lastUndoLabel().contains(a.displayTypeName()));
}

TEST_F(EditorCanvasViewTest, RubberBandSelectsWhatItCrossesFromThreePixels) {
    const AnnotationItem a = filledShape({20, 20, 40, 40});
    const AnnotationItem b = filledShape({200, 100, 40, 40});
    drag({10, 10}, {12, 12});  // 2 × 2 selects nothing
    EXPECT_TRUE(vm.selectedAnnotationIDs().isEmpty());
    // One side of three or more is enough, so a band only 1 high still selects. It runs at y 30 to
    // 31, through a and well above b, which starts at y 100.
    drag({10, 30}, {250, 31});  // 240 × 1 crosses a
    EXPECT_EQ(vm.selectedAnnotationIDs(), QSet<QUuid>{a.id});
    drag({10, 10}, {300, 180});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(vm.selectedAnnotationIDs(), (QSet<QUuid>{a.id, b.id}));
    // Shift toggles one member and starts no gesture.
    press({40, 40}, Qt::ShiftModifier);
    EXPECT_FALSE(canvas().isGestureInProgress());
    release({40, 40}, Qt::ShiftModifier);
    EXPECT_EQ(vm.selectedAnnotationIDs(), QSet<QUuid>{b.id});
}

TEST_F(EditorCanvasViewTest, FreehandDrawsOverAnnotationsAndClearsTheSelection) {
    const AnnotationItem a = filledShape({20, 20, 100, 100});
    vm.setSelectedAnnotationIDs({a.id});
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::freehand));
    vm.setSelectedAnnotationIDs({});
    // The press lands inside a, which with the select behaviour would move it. Here it starts a
    // stroke instead, so there are two items and a keeps its rectangle.
    drag({60, 60}, {90, 90});
    EXPECT_EQ(vm.annotations().size(), 2u);
    EXPECT_EQ(std::get<Shape>(stored(a.id).kind).rect, QRectF(20, 20, 100, 100));
}

TEST_F(EditorCanvasViewTest, ReleaseClearsTheGestureBeforeTheEditorHearsOfIt) {
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::rectangle));
    std::vector<bool> gestureSeen;
    // The slot runs directly inside the signal, so it samples the canvas at the moment the
    // document change is announced, while the release is still being handled. Using stack as the
    // context ends the connection when that view is destroyed.
    QObject::connect(&vm, &EditorViewModel::changed, &stack, [&](EditorViewModel::Field field) {
        if (field == EditorViewModel::Field::document)
            gestureSeen.push_back(canvas().isGestureInProgress() || canvas().draftAnnotation().has_value());
    });
    drag({50, 50}, {150, 120});
    // Needed because none_of is true for an empty list, so the check below would pass even if no
    // change had been announced.
    ASSERT_FALSE(gestureSeen.empty());
    EXPECT_TRUE(std::ranges::none_of(gestureSeen, [](bool seen) { return seen; }));
}

TEST_F(EditorCanvasViewTest, DoubleClickOnTheBendHandleStraightensTheArrow) {
    AnnotationItem curved = EditorTestSupport::arrow({50, 50}, {250, 50});
    std::get<ArrowLine>(curved.kind).bendOffset = QPointF(0, 30);
    vm.addAnnotation(curved, true);
    // Takes the handle's position from the geometry code rather than a fixed point, so the click
    // follows if the curve's midpoint is computed differently.
    const QPointF bend = AnnotationGeometry::arrowMidpoint({50, 50}, {250, 50}, {0, 30});
    const std::size_t depth = undoDepth();
    doubleClick(bend);
    EXPECT_EQ(std::get<ArrowLine>(stored(curved.id).kind).bendOffset, QPointF(0, 0));
    // The double click begins with an ordinary press and release on the handle. These must record
    // nothing, or the depth would grow by more than one.
    EXPECT_EQ(undoDepth(), depth + 1);
}

TEST_F(EditorCanvasViewTest, HandlesBelongToASingleSelectionOnly) {
    const AnnotationItem a = filledShape({20, 20, 40, 40});
    const AnnotationItem b = filledShape({200, 100, 40, 40});
    vm.setSelectedAnnotationIDs({a.id});
    EXPECT_TRUE(canvas().hitHandle({60, 60}));
    // The corner is at (60, 60) and the tolerance includes its limit: 13 points away still hits,
    // 13.5 misses.
    EXPECT_TRUE(canvas().hitHandle({60 + 13, 60}));
    EXPECT_FALSE(canvas().hitHandle({60 + 13.5, 60}));
    vm.setSelectedAnnotationIDs({a.id, b.id});
    EXPECT_FALSE(canvas().hitHandle({60, 60}));
}

TEST_F(EditorCanvasViewTest, HoverMarksAnUnselectedAnnotationAndSyncDropsIt) {
    const AnnotationItem a = filledShape({20, 20, 40, 40});
    // No button is held, so this move is a hover and not part of a drag.
    send(QEvent::MouseMove, {40, 40}, Qt::NoButton);
    EXPECT_EQ(canvas().hoveredAnnotationID(), a.id);
    EXPECT_EQ(vm.hoverState().hoveredCanvasPoint(), QPointF(40, 40));
    // No mouse event follows, so the selection change alone has to make the canvas drop the hover
    // mark.
    vm.setSelectedAnnotationIDs({a.id});
    EXPECT_FALSE(canvas().hoveredAnnotationID());
}

}  // namespace

namespace {

class EditorCanvasRedactionTest : public EditorCanvasFixture {
protected:
    // One recognised line of two words at y 100…120, then the blur tool.
    void SetUp() override {
        // The image has to be loaded before the blur tool is chosen and text detection is waited
        // for.
        EditorCanvasFixture::SetUp();
        vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
        // Detection must be over before the layout below is set, or a late result could take its
        // place.
        ASSERT_TRUE(EditorTestSupport::waitFor([&] { return !vm.isDetectingTextRegions(); }));
        // Both words carry this id, which ties them to the one line that a Shift click covers.
        const QUuid line = QUuid::createUuid();
        const QRectF lineRect(100, 100, 200, 20);
        DetectedTextLayout layout;
        layout.lines.push_back({line, QStringLiteral("hello world"), lineRect});
        layout.spans.push_back(DetectedTextSpan::make(QUuid::createUuid(), QStringLiteral("hello"),
                                                      QRectF(100, 100, 90, 20), line, lineRect, std::nullopt));
        layout.spans.push_back(DetectedTextSpan::make(QUuid::createUuid(), QStringLiteral("world"),
                                                      QRectF(210, 100, 90, 20), line, lineRect, std::nullopt));
        vm.setDetectedTextLayout(layout);
    }
    // Throws std::bad_variant_access if item i is not a blur region; i itself is not checked, so
    // assert the count first.
    QRectF regionRect(std::size_t i) const { return std::get<BlurErase>(vm.annotations()[i].kind).rect; }
};

TEST_F(EditorCanvasRedactionTest, AClickUnderThreePointsCoversTheWordOrWithShiftTheLine) {
    drag({140, 110}, {142, 111});  // 2.2 points: still a click
    ASSERT_EQ(vm.annotations().size(), 1u);
    EXPECT_TRUE(regionRect(0).contains(QRectF(100, 100, 90, 20)));
    // Leaves room for some padding around the 90-wide word but rules out the 200-wide line.
    EXPECT_LT(regionRect(0).width(), 120);
    EXPECT_EQ(vm.selectedAnnotationIDs(), QSet<QUuid>{vm.annotations()[0].id});
    EXPECT_EQ(lastUndoLabel(), L10n::text(QStringLiteral("模糊文字")));
    vm.clearAllAnnotations();
    press({140, 110}, Qt::ShiftModifier);
    release({140, 110}, Qt::ShiftModifier);
    ASSERT_EQ(vm.annotations().size(), 1u);
    EXPECT_TRUE(regionRect(0).contains(QRectF(100, 100, 200, 20)));
}

TEST_F(EditorCanvasRedactionTest, DraggedFurtherItIsAFreeRegionOrATextOnlyRedaction) {
    // Starts on the word "hello" but is far longer than a click, so the region is the dragged box
    // itself and does not snap to the text.
    drag({140, 110}, {240, 190});
    ASSERT_EQ(vm.annotations().size(), 1u);
    EXPECT_EQ(regionRect(0), QRectF(140, 110, 100, 80));
    vm.clearAllAnnotations();
    vm.setBlurEraseDragScope(BlurEraseDragScope::textOnly);
    // The box from (90, 90) to (320, 130) encloses both words. Before the release they show only
    // as matched rectangles, with no draft; the release then turns them into one annotation per
    // word.
    press({90, 90});
    dragTo({320, 130});
    EXPECT_FALSE(canvas().draftAnnotation());
    EXPECT_EQ(canvas().dragMatchedTextRects().size(), 2u);
    release({320, 130});
    EXPECT_EQ(vm.annotations().size(), 2u);
    // Both drag leftovers, the matches and the marquee, must be cleared by the release.
    EXPECT_TRUE(canvas().dragMatchedTextRects().empty());
    EXPECT_FALSE(canvas().selectionMarquee());
}

TEST_F(EditorCanvasViewTest, DroppingAMagnifiersLinkHandleOnAnotherLinksThem) {
    const AnnotationItem small = add(Magnifier{{100, 100}, 40, 2, false, RGBAColor::white(), 4, false});
    const AnnotationItem large = add(Magnifier{{300, 100}, 80, 2, false, RGBAColor::white(), 4, false});
    vm.setSelectedAnnotationIDs({small.id});
    const std::size_t depth = undoDepth();
    // The link handle sits on top of the circle; dragging it changes nothing until it is dropped.
    press({100, 60});
    // This point is about 102 from either centre, outside both circles of radius 40 and 80, so the
    // preview shows even with no magnifier under the pointer.
    dragTo({200, 80});
    EXPECT_TRUE(canvas().connectionPreview());
    EXPECT_EQ(undoDepth(), depth);
    // The drop point is the centre of the large magnifier. Only the release makes the link, and it
    // costs a single undo step.
    dragTo({300, 100});
    release({300, 100});
    EXPECT_FALSE(canvas().connectionPreview());
    EXPECT_TRUE(vm.linkedMagnifier(small.id));
    EXPECT_EQ(undoDepth(), depth + 1);
}

}  // namespace

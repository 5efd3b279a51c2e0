/*
 * Tests typing text straight onto the canvas: how an editor box opens, what the Return key does in
 * it, and how the draft becomes an annotation. Mouse helpers from the canvas fixture open or leave
 * the editor, key events go to the text view inside the box, and results are read from the view
 * model. While editing, the text lives in the view model's draft; the annotation list changes on
 * commit.
 */
#include "Views/Editor/InlineAnnotationTextView.h"

#include "Views/Editor/EditorCanvasFixture.h"
#include "Views/Editor/InlineTextEditorBox.h"
#include "Engine/Editor/AnnotationGeometry.h"
#include "Models/L10n.h"

#include <QInputMethodEvent>
#include <QTest>

using namespace AnnotationKinds;

namespace {

class InlineAnnotationTextViewTest : public EditorCanvasFixture {
protected:
    // Lets pending events run first, so that the box has caught up with the view model, and
    // returns null when no editor is open. Tests assert on it before they use it.
    InlineAnnotationTextView* textView() {
        QCoreApplication::processEvents();
        return stack.textEditor() ? stack.textEditor()->textView() : nullptr;
    }
    // Looks the view up again for each key, because a commit closes the editor and an older
    // pointer could be stale. An editor has to be open when this is called.
    void key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(textView(), key, mods); }
    // Puts a finished text on the canvas without going through the text tool, so a test starts
    // with an annotation and no open editor.
    AnnotationItem text(const QString& body) {
        return add(Text{{50, 50},
                        body,
                        std::nullopt,
                        24,
                        true,
                        RGBAColor::white(),
                        RGBAColor{1, 0, 0, 1},
                        true,
                        true,
                        false,
                        std::nullopt});
    }
};

TEST_F(InlineAnnotationTextViewTest, ReturnCommitsAndShiftReturnBreaksTheLine) {
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::text));
    press({60, 40});
    release({60, 40});
    ASSERT_TRUE(vm.isEditingText());
    ASSERT_TRUE(textView());
    // The box's top-left corner sits on the text's origin.
    EXPECT_EQ(stack.textEditor()->pos(), QPoint(60, 40));
    QTest::keyClicks(textView(), QStringLiteral("ab"));
    key(Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(textView(), QStringLiteral("c"));
    // The draft follows each keystroke, including the line break, before anything is committed.
    EXPECT_EQ(vm.editingTextDraft(), QStringLiteral("ab\nc"));
    EXPECT_TRUE(vm.isEditingText());
    key(Qt::Key_Return);
    EXPECT_FALSE(vm.isEditingText());
    ASSERT_EQ(vm.annotations().size(), 1u);
    EXPECT_EQ(std::get<Text>(vm.annotations().front().kind).text, QStringLiteral("ab\nc"));
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletions at this loop level, so they are sent
    // explicitly; otherwise the closed box would still exist for the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(stack.textEditor());
}

TEST_F(InlineAnnotationTextViewTest, ReturnDuringCompositionOnlyConfirmsIt) {
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::text));
    press({60, 40});
    release({60, 40});
    ASSERT_TRUE(textView());
    // Text under composition is not yet part of the document. The first Return has to turn "ni"
    // into ordinary text and leave the editor open; the second one commits it.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(textView(), &preedit);
    EXPECT_TRUE(textView()->isComposing());
    key(Qt::Key_Return);
    EXPECT_TRUE(vm.isEditingText());
    EXPECT_FALSE(textView()->isComposing());
    EXPECT_EQ(vm.editingTextDraft(), QStringLiteral("ni"));
    // Confirming the composition reached the draft but created no annotation.
    EXPECT_TRUE(vm.annotations().empty());
    key(Qt::Key_Return);
    EXPECT_FALSE(vm.isEditingText());
    EXPECT_EQ(vm.annotations().size(), 1u);
}

TEST_F(InlineAnnotationTextViewTest, DoubleClickEditsInPlaceAndAnEmptiedTextIsDeletedInOneStep) {
    const AnnotationItem hello = text(QStringLiteral("hello"));
    const QRectF box = AnnotationGeometry::boundingRect(hello);
    doubleClick(box.center());
    ASSERT_TRUE(vm.isEditingText());
    EXPECT_EQ(vm.editingTextID(), hello.id);
    ASSERT_TRUE(textView());
    EXPECT_EQ(textView()->toPlainText(), QStringLiteral("hello"));
    // The edited text is neither hit nor given handles while it is open.
    EXPECT_FALSE(canvas().hitTopAnnotation(box.center()));
    EXPECT_FALSE(canvas().hitHandle(box.center()));
    textView()->selectAll();
    key(Qt::Key_Delete);
    // Measured after the text is emptied and just before Return, so the difference of one belongs
    // to the commit. Emptying an existing text deletes it under its own undo label.
    const std::size_t depth = undoDepth();
    key(Qt::Key_Return);
    EXPECT_TRUE(vm.annotations().empty());
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(lastUndoLabel(), L10n::text(QStringLiteral("删除空白文字")));
}

TEST_F(InlineAnnotationTextViewTest, APressOnTheCanvasWhileEditingOnlyCommits) {
    vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::text));
    press({60, 40});
    release({60, 40});
    QTest::keyClicks(textView(), QStringLiteral("note"));
    // The text tool is still active, so a press at this free spot would normally start a new text.
    // Here it has to end the current one and do nothing more, which leaves a single annotation.
    press({300, 150});
    release({300, 150});
    EXPECT_FALSE(vm.isEditingText());
    // Committed and selected; the press opened no second editor.
    ASSERT_EQ(vm.annotations().size(), 1u);
    EXPECT_EQ(vm.selectedAnnotationIDs(), QSet<QUuid>{vm.annotations().front().id});
}

TEST_F(InlineAnnotationTextViewTest, AClickOnTheOnlySelectedTextOpensItUnlessItWasDragged) {
    const AnnotationItem hello = text(QStringLiteral("hello"));
    // Being the sole selected item is what lets a plain click open the text, so the selection is
    // set up before the mouse is used.
    vm.setSelectedAnnotationIDs({hello.id});
    const QPointF inside = AnnotationGeometry::boundingRect(hello).center();
    // Press and release are 20 apart, which makes this a move. It must not open the editor even
    // though it began on the selected text.
    drag(inside, inside + QPointF(20, 0));
    EXPECT_FALSE(vm.isEditingText());
    // The text has moved by 20, while the point was computed from its old place, so the click
    // needs the same offset to land on the same spot of the text.
    press(inside + QPointF(20, 0));
    release(inside + QPointF(20, 0));
    EXPECT_TRUE(vm.isEditingText());
}

}  // namespace

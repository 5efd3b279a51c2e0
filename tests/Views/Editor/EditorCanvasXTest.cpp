#include "Engine/AnnotationGeometry.h"
#include "State/EditorTestSupport.h"
#include "State/KorvaneAppState.h"
#include "Views/Editor/EditorCanvasView.h"
#include "Views/Editor/InlineAnnotationTextView.h"
#include "Views/MainWindowView.h"
#include "support/XTools.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace AnnotationKinds;
using XTools::movePointer;
using XTools::waitUntil;
using XTools::xdotool;

// The editor page of the main window with a white 600 × 300 image opened from a file, annotated
// through the X server's pointer and keyboard, then saved over the file.
class EditorCanvasXTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage white(600, 300, QImage::Format_RGBA8888);
        white.fill(Qt::white);
        path = dir.filePath(QStringLiteral("shot.png"));
        ASSERT_TRUE(white.save(path));
        view.resize(1240, 820);
        view.move(40, 40);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view, 20000));
        state.setMode(AppMode::editor);
        vm().loadImage(QUrl::fromLocalFile(path));
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return canvas() && canvas()->isVisible() && canvas()->width() > 0; }));
    }
    EditorViewModel& vm() { return state.editorVM(); }
    EditorCanvasView* canvas() {
        for (EditorCanvasView* c : view.findChildren<EditorCanvasView*>()) {
            if (c->isVisible()) return c;
        }
        return nullptr;
    }
    QPoint global(QPointF basePixel) { return canvas()->mapToGlobal(canvas()->basePixelToView(basePixel).toPoint()); }
    void drag(QPointF from, QPointF to) {
        ASSERT_TRUE(movePointer(global(from)));
        xdotool({"mousedown", "1"});
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(movePointer(global(from + (to - from) * i / 3)));
        xdotool({"mouseup", "1"});
        QTest::qWait(50);
    }
    void click(QPointF at) {
        ASSERT_TRUE(movePointer(global(at)));
        xdotool({"click", "1"});
        QTest::qWait(50);
    }
    void use(AnnotationTool tool) { vm().setActiveTool(ActiveEditorTool::annotation(tool)); }

    QTemporaryDir dir;
    QString path;
    KorvaneAppState state{false};
    MainWindowView view{state};
};

TEST_F(EditorCanvasXTest, DrawMoveEditTextUndoAndSaveThePixels) {
    use(AnnotationTool::rectangle);
    vm().setShapeFillColor({0, 0, 1, 1});
    drag({40, 40}, {140, 120});
    ASSERT_EQ(vm().annotations().size(), 1u);
    const QUuid box = vm().annotations().front().id;
    use(AnnotationTool::freehand);
    drag({300, 50}, {400, 90});
    use(AnnotationTool::arrowLine);
    drag({300, 200}, {450, 260});
    EXPECT_EQ(vm().annotations().size(), 3u);

    // Select the box and move it in one undoable step.
    use(AnnotationTool::select);
    const std::size_t depth = vm().document()->undoStack.size();
    drag({90, 80}, {190, 130});
    const QRectF moved = std::get<Shape>(vm().annotations().front().kind).rect;
    EXPECT_NEAR(moved.x(), 140, 3);
    EXPECT_NEAR(moved.y(), 90, 3);
    EXPECT_EQ(vm().document()->undoStack.size(), depth + 1);
    EXPECT_EQ(vm().selectedAnnotationIDs(), QSet<QUuid>{box});

    // A text typed in place: Shift+Return breaks the line, Return commits.
    use(AnnotationTool::text);
    click({60, 220});
    ASSERT_TRUE(waitUntil([&] {
        auto* text = qobject_cast<InlineAnnotationTextView*>(QApplication::focusWidget());
        return text != nullptr;
    }));
    xdotool({"type", "Hi"});
    xdotool({"key", "shift+Return"});
    xdotool({"type", "there"});
    ASSERT_TRUE(waitUntil([&] { return vm().editingTextDraft() == QStringLiteral("Hi\nthere"); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return !vm().isEditingText(); }));
    ASSERT_EQ(vm().annotations().size(), 4u);
    EXPECT_EQ(std::get<Text>(vm().annotations().back().kind).text, QStringLiteral("Hi\nthere"));

    // Undo takes the text away again; redo brings it back.
    vm().undo();
    EXPECT_EQ(vm().annotations().size(), 3u);
    vm().redo();
    EXPECT_EQ(vm().annotations().size(), 4u);

    ASSERT_TRUE(vm().saveOverwriteOriginal());
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(600, 300));
    // The blue box sits where it was moved to; where it was drawn is white again.
    EXPECT_EQ(saved.pixelColor(int(moved.center().x()), int(moved.center().y())), QColor(0, 0, 255));
    EXPECT_EQ(saved.pixelColor(60, 50), QColor(Qt::white));
}

}  // namespace

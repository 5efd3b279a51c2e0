#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/MainWindowView.h"

#include "State/Editor/EditorTestSupport.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

// Keys typed through the X server into the main window's content, with a key equivalent of the
// kind the menu bar carries.
class ApplicationKeyMonitorXTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.setObjectName(QStringLiteral("main"));
        view.resize(900, 600);
        view.move(40, 40);
        zoomEquivalent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
        QObject::connect(zoomEquivalent, &QAction::triggered, [this] { ++equivalentFired; });
        view.addAction(zoomEquivalent);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view, hangFence(20000)));
        state.setMode(AppMode::editor);
        editor().loadImage(EditorTestSupport::quadrants(200, 100), QStringLiteral("shot"), std::nullopt);
    }
    EditorViewModel& editor() { return state.editorVM(); }
    void key(const char* keys) {
        xdotool({"key", "--clearmodifiers", QString::fromLatin1(keys)});
        QApplication::processEvents();
    }

    KorvaneAppState state{false};
    MainWindowView view{state};
    QAction* zoomEquivalent = new QAction(&view);
    int equivalentFired = 0;
};

TEST_F(ApplicationKeyMonitorXTest, ToolKeysAndZoomActOnceAndNeverFireTheKeyEquivalent) {
    key("r");
    EXPECT_TRUE(
        waitUntil([&] { return editor().activeTool() == ActiveEditorTool::annotation(AnnotationTool::rectangle); }));
    key("shift+b");
    EXPECT_TRUE(
        waitUntil([&] { return editor().activeTool() == ActiveEditorTool::annotation(AnnotationTool::blurErase); }));
    editor().setIsFitToWindow(false);
    editor().setZoomScale(1);
    key("ctrl+equal");
    EXPECT_TRUE(waitUntil([&] { return editor().zoomScale() > 1; }));
    const double once = editor().zoomScale();
    key("ctrl+KP_Subtract");
    EXPECT_TRUE(waitUntil([&] { return editor().zoomScale() < once; }));
    // Both presses have been handled: a key equivalent would have fired before the zoom changed.
    EXPECT_EQ(equivalentFired, 0);
    // A key it passes reaches the key equivalent.
    zoomEquivalent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    key("ctrl+g");
    EXPECT_TRUE(waitUntil([&] { return equivalentFired == 1; }));
}

TEST_F(ApplicationKeyMonitorXTest, MarqueeKeysResizeByPositionWithSuperForTheTopLeft) {
    editor().activateSelectionTool();  // select again: the marquee
    ASSERT_TRUE(editor().imageMarqueeActive());
    editor().setIsFitToWindow(false);
    editor().setZoomScale(1);
    editor().setImageSelection(QRectF(0.25, 0.25, 0.5, 0.5));  // (50, 25, 100, 50) in pixels
    key("a");                                                  // the right edge one pixel left; no arrow tool
    EXPECT_TRUE(waitUntil([&] { return std::abs(editor().imageSelection()->width() - 99.0 / 200) < 1e-9; }));
    EXPECT_EQ(editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::select));
    key("super+w");  // the top edge one pixel up
    EXPECT_TRUE(waitUntil([&] { return std::abs(editor().imageSelection()->y() - 24.0 / 100) < 1e-9; }));
    key("shift+Left");
    EXPECT_TRUE(waitUntil([&] { return std::abs(editor().imageSelection()->x() - 40.0 / 200) < 1e-9; }));
    key("Escape");  // the selection goes first
    EXPECT_TRUE(waitUntil([&] { return !editor().imageSelection(); }));
}

}  // namespace

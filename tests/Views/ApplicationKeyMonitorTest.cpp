/*
 * Sends key events to a plain window that stands in for the main one, and checks which keys the
 * monitor keeps and which go on to the window's actions and text fields. The fixture builds the
 * app state, then the window, then the monitor over both. A test that needs a document calls
 * open() first, sends its keys, and reads the outcome from the editor state and from actionFired,
 * which counts the keys that got as far as an action. QTest makes the simple keys; sendPair builds
 * the events by hand where the scan code, the repeat flag or the timestamp matters.
 */
#include "Views/ApplicationKeyMonitor.h"
#include "Views/FocusedWidgetTextField.h"

#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "State/KorvaneAppState.h"

#include "State/Editor/EditorTestSupport.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace {

// A main window stand-in with a focusable child and the menu bar's kind of key equivalents.
class ApplicationKeyMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setObjectName(QStringLiteral("main"));
        window.resize(400, 300);
        field->setGeometry(10, 10, 200, 24);
        target->setFocusPolicy(Qt::StrongFocus);
        target->setGeometry(10, 50, 200, 200);
        // Both shortcuts are keys the monitor handles itself once a document is open, so either of
        // them slipping past it raises actionFired.
        zoomAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
        window.addAction(zoomAction);
        connect(zoomAction, &QAction::triggered, [this] { ++actionFired; });
        rectangleAction->setShortcut(QKeySequence(Qt::Key_R));
        window.addAction(rectangleAction);
        connect(rectangleAction, &QAction::triggered, [this] { ++actionFired; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and window shortcuts need an active window. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so no test goes on with an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(5000)));
        target->setFocus();
        state.focusedTextField = &focusedField;
        state.setMode(AppMode::editor);
    }
    // The fixture is no QObject, so the call is forwarded by its full name.
    static void connect(QAction* action, auto signal, auto slot) { QObject::connect(action, signal, slot); }
    EditorViewModel& editor() { return state.editorVM(); }
    // The image is 200 by 100 pixels: in the selection's 0 to 1 coordinates one pixel is 1/200 =
    // 0.005 of the width.
    void open() { editor().loadImage(EditorTestSupport::quadrants(200, 100), QStringLiteral("shot"), std::nullopt); }
    // The pair X sends for a key: the override question, then the press (the same timestamp and
    // scan code), both from the window system.
    bool sendPair(QWidget* receiver, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool repeat,
                  quint64 timestamp) {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, scanCode, 0, 0, QString(), repeat);
        override.setTimestamp(timestamp);
        // Qt creates key events accepted. Starting from ignored makes isAccepted() below mean that
        // something claimed the key.
        override.ignore();
        QSpontaneKeyEvent::setSpontaneous(&override);
        // notify() is called directly because sendEvent() would clear the spontaneous mark just
        // set.
        qApp->notify(receiver, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, QString(), repeat);
        press.setTimestamp(timestamp);
        QSpontaneKeyEvent::setSpontaneous(&press);
        // Eaten takes both halves: the press handled and the override claimed. The press is the
        // left operand, so it is delivered even when the override was refused.
        const bool eaten = qApp->notify(receiver, &press) && override.isAccepted();
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, QString(), repeat);
        release.setTimestamp(timestamp + 1);
        QApplication::sendEvent(receiver, &release);
        return eaten;
    }

    KorvaneAppState state{false, std::make_unique<FakeClipboard>()};
    FocusedWidgetTextField focusedField;
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QWidget* target = new QWidget(&window);
    QAction* zoomAction = new QAction(&window);
    QAction* rectangleAction = new QAction(&window);
    int actionFired = 0;
    // Declared last, so it is built after the state and the window it is given and destroyed
    // before them. The widgets and actions held by raw pointer are children of the window, which
    // deletes them.
    ApplicationKeyMonitor monitor{state, &window};
};

}  // namespace

TEST_F(ApplicationKeyMonitorTest, ConsumedKeysNeverReachAQAction) {
    open();
    // Starting from fit makes one zoom step visible, as the key has to turn the fit off.
    editor().setIsFitToWindow(true);
    QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_FALSE(editor().isFitToWindow());  // zoomed once
    const double zoom = editor().zoomScale();
    QTest::keyClick(target, Qt::Key_R);
    EXPECT_EQ(editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::rectangle));
    EXPECT_EQ(actionFired, 0);
    EXPECT_EQ(editor().zoomScale(), zoom);
}

TEST_F(ApplicationKeyMonitorTest, PassedKeysReachActionsAndTextFields) {
    // No document: nothing to zoom, no tools; the window's own shortcuts get the keys.
    QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_R);
    EXPECT_EQ(actionFired, 2);
    open();
    field->setFocus();
    // A line edit claims plain letters at the override stage, so the window's R action does not
    // take the r. The tool staying on select shows that the monitor let both letters by as well.
    QTest::keyClicks(field, QStringLiteral("rv"));
    EXPECT_EQ(field->text(), QStringLiteral("rv"));
    EXPECT_EQ(editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::select));
    // Escape ends the field's editing instead of hiding the window.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(ApplicationKeyMonitorTest, PanelsAndOverlaysKeepTheirKeys) {
    open();
    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        const char* title;
    };
    const Case cases[]{
        {"panel", Qt::Tool | Qt::FramelessWindowHint, "贴图窗口"},
        {"overlay", Qt::Window | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint, ""},
        {"settings", Qt::Window, "设置"},
    };
    for (const Case& c : cases) {
        QWidget other(nullptr, c.flags);
        other.setWindowTitle(QString::fromUtf8(c.title));
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        // In the main window R would pick the rectangle tool. Sent to another top-level window it
        // has to leave the main editor on select, whatever the window flags are.
        QTest::keyClick(&other, Qt::Key_R);
        EXPECT_EQ(editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::select)) << c.name;
    }
}

TEST_F(ApplicationKeyMonitorTest, LettersNudgeByPositionAndRepeatsDoNotReopen) {
    open();
    editor().activateSelectionTool();  // the marquee
    editor().setIsFitToWindow(false);
    editor().setZoomScale(1);
    editor().setImageSelection(QRectF(0.1, 0.1, 0.5, 0.5));
    // X keycode 38 is the A position; on AZERTY it types Q, and still resizes.
    EXPECT_TRUE(sendPair(target, Qt::Key_Q, Qt::NoModifier, 38, false, 100));
    // One pixel off the right edge: 0.5 - 0.005 = 0.495.
    EXPECT_NEAR(editor().imageSelection()->width(), 0.5 - 1.0 / 200, 1e-9);
    EXPECT_EQ(editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::select));
    // The ShortcutOverride acted once: the press that follows does not act again.
    EXPECT_TRUE(sendPair(target, Qt::Key_Right, Qt::NoModifier, 114, false, 200));
    // One pixel to the right gives 0.105; acting on both the override and the press would give
    // 0.11.
    EXPECT_NEAR(editor().imageSelection()->x(), 0.1 + 1.0 / 200, 1e-9);

    editor().setImageMarqueeActive(false);
    AnnotationKinds::Text text;
    text.text = QStringLiteral("t");
    text.fontSize = 24;
    const AnnotationItem item{QUuid::createUuid(), text, std::nullopt};
    editor().addAnnotation(item, true);
    // The repeat is eaten, yet it opens nothing; only the fresh press below starts the text
    // editing.
    EXPECT_TRUE(sendPair(target, Qt::Key_Return, Qt::NoModifier, 36, true, 300));  // held from before
    EXPECT_FALSE(editor().isEditingText());
    EXPECT_TRUE(sendPair(target, Qt::Key_Return, Qt::NoModifier, 36, false, 400));
    EXPECT_TRUE(editor().isEditingText());
}

// No document is opened here: the flags have to follow the modifier keys without one.
TEST_F(ApplicationKeyMonitorTest, ModifierKeysUpdateTheHoverFlags) {
    QTest::keyPress(target, Qt::Key_Alt);
    EXPECT_TRUE(editor().hoverState().isOptionPressed());
    QTest::keyPress(target, Qt::Key_Shift, Qt::AltModifier);
    EXPECT_TRUE(editor().hoverState().isShiftPressed());
    QTest::keyRelease(target, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyRelease(target, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(editor().hoverState().isOptionPressed());
    EXPECT_FALSE(editor().hoverState().isShiftPressed());
}

TEST_F(ApplicationKeyMonitorTest, ComingBackToTheFrontReadsTheModifiersAnew) {
    QTest::keyPress(target, Qt::Key_Alt);
    ASSERT_TRUE(editor().hoverState().isOptionPressed());
    // Alt was let go while another program had the keyboard.
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    // No key release is sent, so the flag can only be cleared by this change to active.
    QApplication::sendEvent(qApp, &active);
    EXPECT_FALSE(editor().hoverState().isOptionPressed());
}

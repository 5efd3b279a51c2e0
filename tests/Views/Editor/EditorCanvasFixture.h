/*
 * Feeds hand-made mouse events to the canvas inside a shown overlay stack and gives tests short
 * ways to read the result. QApplication::sendEvent handles an event before it returns, so a test
 * can check the view model on the very next line. Gestures are built from press, move and release,
 * and tests may also call these singly to look at the state in the middle of a drag.
 */
#pragma once

#include "State/Editor/EditorTestSupport.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Editor/AnnotationCanvasOverlayView.h"
#include "Views/Editor/EditorCanvasView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

// The editor with a 400 × 200 image shown at one point a pixel, so view points are base-image pixels.
class EditorCanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vm.loadImage(EditorTestSupport::quadrants(400, 200), QStringLiteral("test"), std::nullopt);
        // Has to match the image size above, since this is what keeps the scale at one.
        stack.resize(400, 200);
        stack.show();
    }

    EditorCanvasView& canvas() { return *stack.canvas(); }

    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
        // In Qt a move has no causing button; what is held down goes in buttons instead.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, p, canvas().mapToGlobal(p), button, buttons, mods);
        QApplication::sendEvent(&canvas(), &event);
    }
    void press(QPointF p, Qt::KeyboardModifiers mods = {}) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, mods); }
    void doubleClick(QPointF p) {
        press(p);
        release(p);
        // Qt sends the double-click event in place of the second press, so no press comes before
        // it.
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        release(p);
    }
    void dragTo(QPointF p, Qt::KeyboardModifiers mods = {}) { send(QEvent::MouseMove, p, Qt::LeftButton, mods); }
    void release(QPointF p, Qt::KeyboardModifiers mods = {}) {
        // NoButton because Qt leaves the button just let go out of the held ones.
        send(QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
    }
    // A press, drag events in steps, and a release.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}, int steps = 4) {
        press(from, mods);
        for (int i = 1; i <= steps; ++i) dragTo(from + (to - from) * i / steps, mods);
        release(to, mods);
    }
    AnnotationItem add(AnnotationKind kind) {
        const AnnotationItem item{QUuid::createUuid(), std::move(kind), std::nullopt};
        vm.addAnnotation(item, false);
        return item;
    }
    AnnotationItem filledShape(QRectF rect) {
        return add(
            AnnotationKinds::Shape{rect, ShapeKind::rectangle, 0, 4, RGBAColor{1, 0, 0, 1}, RGBAColor{0, 0, 1, 1}});
    }
    std::size_t undoDepth() const { return vm.document()->undoStack.size(); }
    // Needs at least one undo step, as back() on an empty stack is undefined.
    QString lastUndoLabel() const { return vm.document()->undoStack.back().label; }
    const AnnotationItem& stored(const QUuid& id) const {
        // The id must exist: the search result is dereferenced unchecked.
        return *std::ranges::find(vm.annotations(), id, &AnnotationItem::id);
    }

    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    // Declared after the two fakes it is built on and before the view built on it, so destruction
    // runs in the safe reverse order.
    EditorViewModel vm{clipboard, recognizer};
    AnnotationCanvasOverlayView stack{vm};
};

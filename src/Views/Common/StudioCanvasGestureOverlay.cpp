/*
 * Turns mouse, key, wheel and pinch events over an anchor widget into pan, zoom and flip
 * callbacks. It filters the native window, so it sees events before the widgets do; returning true
 * keeps an event from them, false lets it through. Press, move and release share the pan flags and
 * the last drag position, while the held Space key and the tool-owned drag decide whether a left
 * drag pans or belongs to the view below. The cursor is shown through one application-wide
 * override.
 */
#include "Views/Common/StudioCanvasGestureOverlay.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Seconds since the first call, from a clock that does not jump when the system time is changed.
double monotonicSeconds() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed() / 1e9;
}

// Ctrl stands for Command; Meta for Control.
bool hasCommandLikeModifier(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace

StudioCanvasGestureOverlay::StudioCanvasGestureOverlay(QWidget* anchor)
    : QObject(anchor), uptime(monotonicSeconds), anchor_(anchor) {
    anchor->installEventFilter(this);
    // The native window may not exist yet; the anchor's Show, ParentChange and WinIdChange events
    // try again.
    attachToWindow();
}

StudioCanvasGestureOverlay::~StudioCanvasGestureOverlay() {
    if (window_) window_->removeEventFilter(this);
    // The override cursor belongs to the application, so it would outlive this object if it were
    // not taken back here.
    setCursor(std::nullopt);
}

void StudioCanvasGestureOverlay::setOptions(const Options& options) {
    const bool spacebarOff = !options.allowSpacebarPan && spaceHeld_;
    options_ = options;
    // Runs after the new options are stored, so the hand callback already sees them. Without it,
    // Space would stay held although its mode is off.
    if (spacebarOff) resetInteractionState();
}

void StudioCanvasGestureOverlay::attachToWindow() {
    QWindow* window = anchor_ && anchor_->window() ? anchor_->window()->windowHandle() : nullptr;
    // Makes repeated calls harmless: the filter moves only when the window really changed.
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool StudioCanvasGestureOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
        case QEvent::WinIdChange: attachToWindow(); break;
        default: break;
        }
        return false;
    }
    if (watched != window_) return false;
    // Later key and button releases may go to another window, so waiting for them could leave hand
    // mode or a pan stuck.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::WindowDeactivate) {
        // The window stopped being the active one: hand mode and pans end.
        resetInteractionState();
        return false;
    }
    return handle(event);
}

bool StudioCanvasGestureOverlay::isInsideAnchor(QPointF windowPosition) const {
    if (!anchor_ || !anchor_->isVisible()) return false;
    // Event positions are relative to the top-level window, so they are mapped into the anchor
    // before the test.
    const QPointF local = anchor_->mapFrom(anchor_->window(), windowPosition);
    return QRectF(anchor_->rect()).contains(local);
}

// For key events and the delayed cursor update, which have no mouse position of their own.
bool StudioCanvasGestureOverlay::isPointerInsideAnchor() const {
    if (!anchor_) return false;
    return QRectF(anchor_->rect()).contains(anchor_->mapFromGlobal(QCursor::pos()));
}

// While a text field has the focus, Space must type a blank instead of starting hand mode.
bool StudioCanvasGestureOverlay::isTextFieldFocused() const {
    if (options_.isTextInputActive) return true;
    const QWidget* focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
           qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus);
}

// Qt keeps override cursors on a stack. This keeps at most one entry there: open hand, closed
// hand, none makes one set, one change and one restore. Going around this method would unbalance
// the stack.
void StudioCanvasGestureOverlay::setCursor(std::optional<Qt::CursorShape> shape) {
    if (cursor_ == shape) return;
    if (!shape) {
        QGuiApplication::restoreOverrideCursor();
    } else if (!cursor_) {
        QGuiApplication::setOverrideCursor(QCursor(*shape));
    } else {
        QGuiApplication::changeOverrideCursor(QCursor(*shape));
    }
    cursor_ = shape;
}

void StudioCanvasGestureOverlay::restoreToolCursor() {
    // Dropping the override lets the view under the pointer show its own cursor again.
    setCursor(std::nullopt);
}

// Reports the end of hand mode only if it was active, and otherwise leaves the cursor alone, so
// handle() can call it for every event while disabled.
void StudioCanvasGestureOverlay::resetInteractionState() {
    if (spaceHeld_ || panningBySpaceDrag_) {
        if (onHandChanged) onHandChanged(false);
    }
    toolOwnsDrag_ = false;
    // Read before the flags are cleared in the next step, or the cursor would never be restored.
    const bool any = spaceHeld_ || panningBySpaceDrag_ || panningByDirectLeftDrag_ || panningByMiddleDrag_;
    spaceHeld_ = panningBySpaceDrag_ = panningByDirectLeftDrag_ = panningByMiddleDrag_ = false;
    if (any) setCursor(std::nullopt);
}

bool StudioCanvasGestureOverlay::handle(QEvent* event) {
    if (!options_.isEnabled || !anchor_ || !anchor_->window()) {
        resetInteractionState();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return handleMousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return handleMouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return handleMouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress: return handleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: return handleKeyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel: return handleWheel(static_cast<QWheelEvent*>(event));
    case QEvent::NativeGesture: return handlePinch(static_cast<QNativeGestureEvent*>(event));
    default: return false;
    }
}

bool StudioCanvasGestureOverlay::handleMousePress(QMouseEvent* mouse) {
    if (!isInsideAnchor(mouse->position())) return false;
    if (mouse->button() == Qt::LeftButton) {
        if (options_.allowSpacebarPan && spaceHeld_) {
            panningBySpaceDrag_ = true;
            lastDragPosition_ = mouse->globalPosition();
            setCursor(Qt::ClosedHandCursor);
            // Consumed, so the tool below does not start drawing or selecting with a press meant
            // for panning.
            return true;
        }
        // The view below gets this press. Until the release the drag is its own, and pressing
        // Space midway does not turn it into a pan.
        toolOwnsDrag_ = options_.allowSpacebarPan;
        // The second press of a double click starts no pan, and the press is still passed on, so
        // the view can handle clicks itself.
        if (options_.allowDirectLeftDragPan && options_.canPan && mouse->type() == QEvent::MouseButtonPress) {
            panningByDirectLeftDrag_ = true;
            lastDragPosition_ = mouse->globalPosition();
            setCursor(Qt::ClosedHandCursor);
        }
        return false;
    }
    if (mouse->button() == Qt::MiddleButton && options_.canPan) {
        panningByMiddleDrag_ = true;
        lastDragPosition_ = mouse->globalPosition();
        setCursor(Qt::ClosedHandCursor);
        return true;
    }
    return false;
}

bool StudioCanvasGestureOverlay::handleMouseMove(QMouseEvent* mouse) {
    // Global positions keep the delta right even if the anchor moves during the pan: from (100,
    // 50) to (104, 47) gives (4, -3).
    const QPointF delta = mouse->globalPosition() - lastDragPosition_;
    if (panningBySpaceDrag_ || (panningByDirectLeftDrag_ && options_.canPan) || panningByMiddleDrag_) {
        // A move without a pressed button pans nothing, even if a pan flag is still set.
        if (!(mouse->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return false;
        lastDragPosition_ = mouse->globalPosition();
        if (onPanDelta) onPanDelta(delta.x(), delta.y());
        setCursor(Qt::ClosedHandCursor);
        return panningBySpaceDrag_ || panningByMiddleDrag_ || panningByDirectLeftDrag_;
    }
    if (!isInsideAnchor(mouse->position())) return false;
    if (options_.allowSpacebarPan && !toolOwnsDrag_) {
        if (spaceHeld_) {
            setCursor(Qt::OpenHandCursor);
            // Consumed so that the view below does not react to hovering while the hand is active.
            return true;
        }
    }
    if (options_.allowDirectLeftDragPan && options_.canPan) setCursor(Qt::OpenHandCursor);
    return false;
}

bool StudioCanvasGestureOverlay::handleMouseRelease(QMouseEvent* mouse) {
    if (mouse->button() == Qt::MiddleButton && panningByMiddleDrag_) {
        panningByMiddleDrag_ = false;
        setCursor(std::nullopt);
        return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    if (toolOwnsDrag_) {
        toolOwnsDrag_ = false;
        // Space was pressed during the tool's drag, and handleKeyPress() held back the
        // announcement; hand mode starts now that the tool is done.
        if (spaceHeld_) {
            if (onHandChanged) onHandChanged(true);
            // Waits until the view has handled this release, then checks again, as Space may be up
            // by then.
            QTimer::singleShot(0, this, [this] {
                if (spaceHeld_ && isPointerInsideAnchor()) setCursor(Qt::OpenHandCursor);
            });
        }
    }
    if (panningBySpaceDrag_) {
        panningBySpaceDrag_ = false;
        // If Space was let go during the pan, this is where hand mode ends, because
        // handleKeyRelease() left it to the button release.
        if (onHandChanged) onHandChanged(spaceHeld_);
        if (spaceHeld_)
            setCursor(Qt::OpenHandCursor);
        else
            restoreToolCursor();
        return true;
    }
    if (panningByDirectLeftDrag_) {
        panningByDirectLeftDrag_ = false;
        const bool over = options_.canPan && isInsideAnchor(mouse->position());
        setCursor(over ? std::optional<Qt::CursorShape>(Qt::OpenHandCursor) : std::nullopt);
    }
    return false;
}

bool StudioCanvasGestureOverlay::handleKeyPress(QKeyEvent* key) {
    // Space with Ctrl, Alt or Meta is left for shortcuts; Shift is not tested, so Shift+Space
    // works like Space.
    if (key->key() != Qt::Key_Space || hasCommandLikeModifier(key->modifiers())) return false;
    if (!options_.allowSpacebarPan || isTextFieldFocused()) return false;
    if (spaceHeld_) return true;  // key repeat
    spaceHeld_ = true;
    // The key is only remembered during a tool's drag; handleMouseRelease() announces the hand
    // afterwards.
    if (toolOwnsDrag_) return true;
    if (onHandChanged) onHandChanged(true);
    // The hand-change callback may have handed the drag to a tool.
    if (toolOwnsDrag_) return true;
    // Hand mode starts wherever the pointer is. Outside the anchor only the cursor waits, until a
    // move inside sets it.
    if (isPointerInsideAnchor()) setCursor(Qt::OpenHandCursor);
    return true;
}

bool StudioCanvasGestureOverlay::handleKeyRelease(QKeyEvent* key) {
    // Modifiers are not tested here, so pressing Ctrl while Space is down cannot leave hand mode
    // on.
    if (key->key() != Qt::Key_Space || !spaceHeld_) return false;
    // X11 repeats a held key as release/press pairs; those do not end hand mode.
    if (key->isAutoRepeat()) return true;
    spaceHeld_ = false;
    // The pan goes on until the button is released, which also reports the end of hand mode.
    if (panningBySpaceDrag_) return true;
    if (onHandChanged) onHandChanged(false);
    // The hand-change callback may have started a pan or handed the drag to a tool.
    if (panningBySpaceDrag_ || toolOwnsDrag_) return true;
    if (isPointerInsideAnchor()) restoreToolCursor();
    return true;
}

bool StudioCanvasGestureOverlay::handlePinch(QNativeGestureEvent* gesture) {
    if (gesture->gestureType() != Qt::ZoomNativeGesture || !isInsideAnchor(gesture->position())) return false;
    // The gesture value is a change in scale: 0.05 gives 1.05, while -0.7 is limited to 0.5 so one
    // event cannot make the zoom jump.
    const double factor = std::clamp(1 + gesture->value(), 0.5, 2.0);
    if (onPinchZoom) onPinchZoom(factor, gesture->modifiers() & Qt::AltModifier);
    return true;
}

bool StudioCanvasGestureOverlay::handleWheel(QWheelEvent* wheel) {
    if (!isInsideAnchor(wheel->position())) return false;
    const bool precise = !wheel->pixelDelta().isNull();
    // A wheel notch is 120 eighths of a degree and scrolls one line; pixel deltas come from touchpads.
    const QPointF notches = QPointF(wheel->angleDelta()) / 120.0;
    const QPointF pixels = QPointF(wheel->pixelDelta());
    if (wheel->modifiers() & Qt::ControlModifier) {
        const double distance = precise ? pixels.y() : notches.y() * 12;
        if (std::abs(distance) <= 0.01) return true;
        // The exponential makes opposite scrolls cancel: one notch is a distance of 12 and zooms
        // by about 1.155, one back by about 0.866. A scroll split into many small events also ends
        // at the same zoom.
        if (onPinchZoom) onPinchZoom(std::exp(distance * 0.012), wheel->modifiers() & Qt::AltModifier);
        return true;
    }
    // Panning comes first, so flipping below is reached only when the canvas cannot pan or has no
    // pan callback.
    if (onPanDelta && options_.canPan) {
        const QPointF d = precise ? pixels : notches * 14;
        if (std::abs(d.x()) > 0.01 || std::abs(d.y()) > 0.01) onPanDelta(d.x(), d.y());
        return true;
    }
    if (options_.isFitToWindow && onFitWheelFlip) {
        // Momentum after the fingers lift is swallowed, so one swipe does not keep flipping.
        if (wheel->phase() == Qt::ScrollMomentum) return true;
        if (wheel->phase() == Qt::ScrollEnd) {
            wheelAccum_ = 0;
            return true;
        }
        const QPointF delta = precise ? pixels : notches;
        // The stronger axis decides, and a tie goes to the vertical one.
        const double d = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        if (precise) {
            wheelAccum_ += d;
            const double now = uptime();
            // Touchpad deltas add up to one flip per 42 pixels, at least 0.16 seconds apart. Three
            // deltas of -15 reach -45, flip by 1 and start again from zero.
            if (std::abs(wheelAccum_) >= 42 && now - lastFlipUptime_ >= 0.16) {
                const int direction = wheelAccum_ < 0 ? 1 : -1;
                wheelAccum_ = 0;
                lastFlipUptime_ = now;
                onFitWheelFlip(direction);
            }
        } else if (std::abs(d) > 0.05) {
            // Each wheel event flips once, however many notches it carries; negative deltas give
            // 1, positive ones -1.
            onFitWheelFlip(d < 0 ? 1 : -1);
        }
        return true;
    }
    return false;
}

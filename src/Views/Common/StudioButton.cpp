#include "Views/Common/StudioButton.h"

#include "Views/Common/StudioTheme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Whether a Tab key press is being handled right now. Qt also gives "Tab" as the reason when it hands
// the focus on from a widget being hidden (a page left by a mode switch): that must draw no ring.
class TabKeyWatch : public QObject {
public:
    static bool tabPressed() {
        static TabKeyWatch* const watch = new TabKeyWatch(qApp);
        return watch->pressed_;
    }

private:
    explicit TabKeyWatch(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            pressed_ = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        } else if (pressed_ && (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonPress)) {
            pressed_ = false;
        }
        return false;
    }

    bool pressed_ = false;
};

}  // namespace

StudioButton::StudioButton(QWidget* parent) : QAbstractButton(parent) {
    TabKeyWatch::tabPressed();
    // Tab only: a click must not pull the keyboard away from the canvas or a text field.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StudioButton::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    update();
    emit hoverChanged(hovered);
}

bool StudioButton::event(QEvent* event) {
    const bool handled = QAbstractButton::event(event);
    // Drawn after the subclass has painted, so every kit button gets the same ring.
    if (event->type() == QEvent::Paint && showsFocusRing()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        painter.setPen(QPen(StudioTheme::withOpacity(StudioTheme::accent(this), 0.85), 2));
        painter.drawPath(ring);
    }
    return handled;
}

void StudioButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void StudioButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void StudioButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) update();
    QAbstractButton::changeEvent(event);
}

void StudioButton::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool tab = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && TabKeyWatch::tabPressed();
    const bool fromKeyboard = tab || reason == Qt::ShortcutFocusReason;
    // Coming back to the window keeps the ring it had.
    keyboardFocus_ = fromKeyboard || (keyboardFocus_ && reason == Qt::ActiveWindowFocusReason);
    QAbstractButton::focusInEvent(event);
    update();
}

void StudioButton::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void StudioButton::keyPressEvent(QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isEnabled()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

#include "Views/Common/StudioButton.h"

#include "Views/Common/StudioTheme.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

StudioButton::StudioButton(QWidget* parent) : QAbstractButton(parent) {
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
    const bool fromKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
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

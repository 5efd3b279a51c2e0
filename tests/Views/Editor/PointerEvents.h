#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Synthetic left-button events sent straight to a widget, in its own coordinates.
namespace PointerEvents {

// Whether the widget took the event.
inline bool send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    event.setAccepted(true);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

inline bool press(QWidget& w, QPointF at) { return send(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
inline void move(QWidget& w, QPointF at) { send(w, QEvent::MouseMove, at, Qt::LeftButton); }
inline void release(QWidget& w, QPointF at) { send(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }

inline void drag(QWidget& w, QPointF from, QPointF to) {
    press(w, from);
    move(w, to);
    release(w, to);
}

}  // namespace PointerEvents

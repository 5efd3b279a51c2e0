/*
 * Passes pointer and modifier queries straight to Qt, keeping no state.
 */
#include "Views/Capture/CaptureOverlaySystemPointer.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>

QPointF CaptureOverlaySystemPointer::globalPosition() const { return QCursor::pos(); }

void CaptureOverlaySystemPointer::warp(QPointF to) {
    // Rounds to the nearest whole position: 10.6 becomes 11, where a bare cast gives 10.
    QCursor::setPos(int(std::round(to.x())), int(std::round(to.y())));
}

Qt::KeyboardModifiers CaptureOverlaySystemPointer::modifiers() const {
    return QGuiApplication::queryKeyboardModifiers();
}

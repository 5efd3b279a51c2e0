/*
 * Sets up the full-screen window and handles an Escape that reaches it, leaving other keys to
 * QWidget.
 */
#include "Views/Browse/FullscreenBorderlessWindow.h"

#include "Models/AppIdentity.h"

#include <QKeyEvent>

FullscreenBorderlessWindow::FullscreenBorderlessWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QLatin1String(AppIdentity::browseFullscreenWindowID));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

void FullscreenBorderlessWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Calling an empty std::function would throw, hence the test.
        if (onEscapeFallback) onEscapeFallback();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

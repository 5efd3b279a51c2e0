/*
 * Reports Escape to a single callback from two sources: an application-wide event filter for key
 * presses delivered to this program, and a raw X input watcher. Both reach report() through a
 * queued call, so the callback runs from the event loop, after the filter has returned.
 */
#include "Views/Capture/CaptureEscapeWatch.h"

#include "Platform/X11/XInputEscapeWatcher.h"

#include <QCoreApplication>
#include <QKeyEvent>

CaptureEscapeWatch::CaptureEscapeWatch(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    QCoreApplication::instance()->installEventFilter(this);
    auto* raw = new XInputEscapeWatcher(this);
    // Queued: the handler may end this watch.
    connect(raw, &XInputEscapeWatcher::escapePressed, this, &CaptureEscapeWatch::report, Qt::QueuedConnection);
}

CaptureEscapeWatch::~CaptureEscapeWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool CaptureEscapeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Qt drops a queued call whose receiver is gone, so nothing is reported once this watch is
        // destroyed.
        QMetaObject::invokeMethod(this, &CaptureEscapeWatch::report, Qt::QueuedConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CaptureEscapeWatch::report() {
    // The handler may destroy this watch: call a copy.
    const auto pressed = pressed_;
    pressed();
}

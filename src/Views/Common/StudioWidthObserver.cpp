/*
 * Watches a widget's resize events through an event filter and calls back when the width has moved
 * far enough from the last one reported.
 */
#include "Views/Common/StudioWidthObserver.h"

#include <QEvent>

#include <cmath>

StudioWidthObserver::StudioWidthObserver(QWidget* widget, std::function<void(double)> onWidth)
    : QObject(widget), onWidth_(std::move(onWidth)) {
    widget->installEventFilter(this);
}

bool StudioWidthObserver::shouldReport(double newWidth, double current) {
    return std::abs(newWidth - current) > 0.5;  // NaN compares false
}

bool StudioWidthObserver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const double width = static_cast<QWidget*>(watched)->width();
        if (shouldReport(width, reported_)) {
            // Stored before the callback, so a resize made by the callback itself is compared with
            // this width.
            reported_ = width;
            onWidth_(width);
        }
    }
    return false;
}

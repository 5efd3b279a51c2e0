/*
 * Hands each paint event to the stored function, with a prepared painter and the bounding
 * rectangle of the part to repaint.
 */
#include "Views/Common/PaintedLayer.h"

#include <QPaintEvent>
#include <QPainter>

PaintedLayer::PaintedLayer(Paint paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // What lies beneath shows through wherever the function paints nothing.
    setAttribute(Qt::WA_NoSystemBackground);
}

void PaintedLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, *this, event->rect());
}

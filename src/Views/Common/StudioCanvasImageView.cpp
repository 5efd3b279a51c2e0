/*
 * Stretches a stored image over the widget's current size; a new image only schedules a repaint,
 * and all scaling happens in paintEvent.
 */
#include "Views/Common/StudioCanvasImageView.h"

#include <QPaintEvent>
#include <QPainter>

StudioCanvasImageView::StudioCanvasImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void StudioCanvasImageView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void StudioCanvasImageView::paintEvent(QPaintEvent* event) {
    // Leaving on a zero width or height also protects the divisions below.
    if (image_.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the exposed part of the widget is drawn, from the matching part of the bitmap.
    const QRectF target = QRectF(event->rect()).intersected(QRectF(rect()));
    // Bitmap pixels per widget unit, separately for each axis: a 4000-wide image in a 1000-wide
    // widget gives 4, so x 100 reads from 400.
    const double sx = image_.width() / double(width());
    const double sy = image_.height() / double(height());
    const QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
    painter.drawImage(target, image_, source);
}

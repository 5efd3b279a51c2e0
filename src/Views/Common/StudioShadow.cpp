/*
 * Renders the shadow into a transparent image of the widget's size in device pixels, then draws it
 * at logical size, so it stays sharp on scaled screens; an empty widget gets no shadow.
 */
#include "Views/Common/StudioShadow.h"

#include "Engine/DropShadow.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

void StudioShadow::paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, double blur,
                         double opacity, QPointF offset) {
    const qreal dpr = widget->devicePixelRatioF();
    QImage shadow((QSizeF(widget->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) return;
    shadow.fill(Qt::transparent);
    DropShadow::paint(shadow, QTransform::fromScale(dpr, dpr).map(shape), {offset * dpr, blur * dpr, opacity});
    shadow.setDevicePixelRatio(dpr);
    painter.drawImage(QPointF(0, 0), shadow);
}

#pragma once

#include <QPainterPath>
#include <QPointF>

class QPainter;
class QWidget;

// A soft black shadow of a shape under what the widget paints next (offset in points, y down).
namespace StudioShadow {
void paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, double blur, double opacity,
           QPointF offset);
}

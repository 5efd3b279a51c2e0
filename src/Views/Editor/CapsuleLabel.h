#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// A one-line white text on a filled capsule: the overlays' size, angle and length labels.
struct CapsuleLabel {
    QString text;
    QFont font;
    QSizeF insets;  // left/right, top/bottom
    QColor fill;

    QSizeF size() const;
    QRectF rectCenteredAt(QPointF center) const {
        return {center - QPointF(size().width(), size().height()) / 2, size()};
    }
    void paint(QPainter& painter, const QRectF& rect) const;
};

#include "Views/Editor/CapsuleLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QSizeF CapsuleLabel::size() const {
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * insets.width(),
            std::ceil(metrics.height()) + 2 * insets.height()};
}

void CapsuleLabel::paint(QPainter& painter, const QRectF& rect) const {
    painter.save();
    const double radius = rect.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    painter.fillPath(capsule, fill);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

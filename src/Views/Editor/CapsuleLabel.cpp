/*
 * Measures and paints a capsule label; size() gives the room that paint() expects its rectangle to
 * have.
 */
#include "Views/Editor/CapsuleLabel.h"

#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

QSizeF CapsuleLabel::size() const {
    const QFontMetricsF metrics(font);
    // Rounds the text up before adding both insets: 40.3 wide with 6 at each side gives 41 + 12 =
    // 53.
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * insets.width(),
            std::ceil(metrics.height()) + 2 * insets.height()};
}

void CapsuleLabel::paint(QPainter& painter, const QRectF& rect) const {
    painter.save();
    RoundedFill::capsule(painter, rect, fill);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

/*
 * Paints a round badge with a cross, its fill chosen by the hover state; as it shows no text, the
 * label becomes both accessible name and tooltip.
 */
#include "Views/Common/RemoveBadge.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"

#include <QPainter>

RemoveBadge::RemoveBadge(const QString& label, QWidget* parent) : StudioButton(parent) {
    setFixedSize(18, 18);
    setAccessibleName(label);
    InstantTooltip::attach(this, label);
}

QColor RemoveBadge::fillColor() const {
    return isHovered() ? QColor::fromRgbF(1, 0.23f, 0.19f, 0.92f) : QColor::fromRgbF(0, 0, 0, 0.76f);
}

void RemoveBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 0.75 pen, so the outline stays inside the 18-pixel square.
    const QRectF circle = QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375);
    painter.setBrush(fillColor());
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 0.75));
    painter.drawEllipse(circle);
    // Centred: 5 + 8 + 5 makes 18.
    SymbolIcons::paint(painter, QRectF(5, 5, 8, 8), QStringLiteral("xmark"), Qt::white);
}

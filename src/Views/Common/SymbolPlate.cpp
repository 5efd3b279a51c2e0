/*
 * Paints a fixed 72 by 72 rounded plate, then its border, then the symbol centred on top.
 */
#include "Views/Common/SymbolPlate.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>

SymbolPlate::SymbolPlate(const QString& symbol, double symbolSide, QWidget* parent)
    : QWidget(parent), symbol_(symbol), symbolSide_(symbolSide) {
    setFixedSize(72, 72);
}

void SymbolPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    // The outline is 1 wide and centred on the path, so the half-point inset keeps it whole: the
    // path runs from 0.5 to 71.5 and the stroke from 0 to 72.
    plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    painter.fillPath(plate, StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.85));
    painter.setPen(QPen(StudioTheme::border(this), 1));
    painter.drawPath(plate);
    const double side = symbolSide_;
    SymbolIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol_,
                       StudioTheme::accent(this));
}

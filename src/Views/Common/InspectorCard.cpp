#include "Views/Common/InspectorCard.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>

InspectorCard::InspectorCard(double cornerRadius, QWidget* parent) : QWidget(parent), radius_(cornerRadius) {}

void InspectorCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(shape, StudioTheme::cardBackground(this));
}

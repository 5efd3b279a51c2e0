/*
 * Fills the whole widget with a rounded rectangle; the card colour is asked of the theme at each
 * paint, so none is stored here.
 */
#include "Views/Common/InspectorCard.h"

#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QPainter>

InspectorCard::InspectorCard(double cornerRadius, QWidget* parent) : QWidget(parent), radius_(cornerRadius) {}

void InspectorCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RoundedFill::rect(painter, QRectF(rect()), radius_, StudioTheme::cardBackground(this));
}

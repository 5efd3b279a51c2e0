/*
 * Paints one symbol over the whole of a fixed square widget, looking its colour up from the role
 * at each paint, so a repaint follows the current theme.
 */
#include "Views/Common/SymbolImage.h"

#include "Platform/Desktop/SymbolIcons.h"

#include <QPainter>

SymbolImage::SymbolImage(const QString& symbol, int side, StudioTheme::Role role, QWidget* parent)
    : QWidget(parent), symbol_(symbol), role_(role) {
    setFixedSize(side, side);
}

void SymbolImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolIcons::paint(painter, QRectF(rect()), symbol_, StudioTheme::color(role_, this));
}

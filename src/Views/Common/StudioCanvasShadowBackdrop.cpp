/*
 * Draws a shadowed plate whose insets in paintEvent mirror the margins placeAround adds, so with a
 * whole-number radius the plate lies exactly under the card.
 */
#include "Views/Common/StudioCanvasShadowBackdrop.h"

#include "Views/Common/StudioShadow.h"
#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>

StudioCanvasShadowBackdrop::StudioCanvasShadowBackdrop(double radius, QWidget* parent)
    : QWidget(parent), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StudioCanvasShadowBackdrop::placeAround(const QRect& card) {
    const int r = int(radius_);
    // The extra 5 below matches the shadow's downward offset: with radius 14, a card of 100 by 50
    // gives a widget of 128 by 83.
    setGeometry(card.adjusted(-r, -r, r, r + 5));
}

void StudioCanvasShadowBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPainterPath plate;
    // The plate fills the widget less room for the shadow below and beside it.
    const QRectF shape = QRectF(rect()).adjusted(radius_, radius_, -radius_, -radius_ - 5);
    plate.addRect(shape);
    StudioShadow::paint(painter, this, plate, radius_, 0.45, QPointF(0, 5));
    painter.fillPath(plate, StudioTheme::canvasBackground(this));
}

/*
 * Paints several surfaces: a soft shadow for any path, a checkerboard, a canvas plate with its
 * shadow, and a round remove button. The plate goes through StudioShadow::paint, which needs a
 * widget for its size and pixel ratio.
 */
#include "Views/Common/StudioSurfaces.h"

#include "Engine/CheckerboardTile.h"
#include "Engine/DropShadow.h"
#include "Platform/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>

// Works in device pixels: at ratio 2 a 100 by 40 widget gets a 200 by 80 image, and an offset of 5
// becomes 10. Setting the image's ratio afterwards brings it back to logical size.
void StudioShadow::paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, double blur, double opacity,
                         QPointF offset) {
    const qreal dpr = widget->devicePixelRatioF();
    QImage shadow((QSizeF(widget->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) return;
    shadow.fill(Qt::transparent);
    DropShadow::paint(shadow, QTransform::fromScale(dpr, dpr).map(shape), {offset * dpr, blur * dpr, opacity});
    shadow.setDevicePixelRatio(dpr);
    painter.drawImage(QPointF(0, 0), shadow);
}

CheckerboardBackground::CheckerboardBackground(double tileSize, QWidget* parent)
    : QWidget(parent), side_(CheckerboardTile::side(tileSize)) {}

void CheckerboardBackground::paintEvent(QPaintEvent*) {
    const QImage tile = CheckerboardTile::image(side_);
    if (tile.isNull()) return;  // no tile, no checkerboard: nothing is drawn
    QPainter painter(this);
    // Smoothing would blur the edges between squares if the tile is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), QBrush(tile));
}

StudioCanvasShadowBackdrop::StudioCanvasShadowBackdrop(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {
    // Clicks pass to what lies beneath the backdrop.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StudioCanvasShadowBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPainterPath plate;
    // The plate fills the widget less room for the shadow below and beside it.
    const QRectF shape = QRectF(rect()).adjusted(radius_, radius_, -radius_, -radius_ - 5);
    // With radius 12, a 200 by 100 widget leaves a plate of 176 by 71.
    plate.addRect(shape);
    // The shadow comes first, so the plate covers the part under it.
    StudioShadow::paint(painter, this, plate, radius_, 0.45, QPointF(0, 5));
    painter.fillPath(plate, StudioTheme::canvasBackground(this));
}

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
    // Half of the 0.75 pen, so the outline ends at the widget's edge.
    const QRectF circle = QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375);
    painter.setBrush(fillColor());
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 0.75));
    painter.drawEllipse(circle);
    SymbolIcons::paint(painter, QRectF(5, 5, 8, 8), QStringLiteral("xmark"), Qt::white);
}

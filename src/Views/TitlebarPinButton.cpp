/*
 * Paints a pin icon on a rounded, bordered tile. paintEvent() takes its colours from iconColor()
 * and fillColor(), which work them out from the enabled and hovered states on each call.
 */
#include "Views/TitlebarPinButton.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>

TitlebarPinButton::TitlebarPinButton(QWidget* parent) : StudioButton(parent) {
    setAccessibleName(L10n::text(QStringLiteral("贴图置顶当前图片")));
    InstantTooltip::attach(this, L10n::text(QStringLiteral("贴图置顶当前图片")), QStringLiteral("⌘P"),
                           StudioTooltipEdge::bottom);
}

// The disabled check comes first, so a disabled button stays dim even under the pointer.
QColor TitlebarPinButton::iconColor() const {
    if (!isEnabled()) return StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.32);
    return isHovered() ? StudioTheme::primaryText(this)
                       : StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.86);
}

QColor TitlebarPinButton::fillColor() const {
    if (isEnabled() && isHovered()) return StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.09);
    return StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.7);
}

void TitlebarPinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a unit inwards keeps the whole 1-wide border inside the widget and on pixel centres.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    painter.fillPath(shape, fillColor());
    painter.setPen(QPen(StudioTheme::border(this), 1));
    painter.drawPath(shape);
    const double side = 14;
    // At the hinted size of 30 × 26 the icon starts at (8, 6).
    SymbolIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QStringLiteral("pin"),
                       iconColor());
}

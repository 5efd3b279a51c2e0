/*
 * Paints a round button from the hover and press flags of its base class: first the highlight,
 * then the white symbol over it.
 */
#include "Views/Capture/PinHoverIconButton.h"

#include "Platform/Desktop/SymbolIcons.h"

#include <QPainter>

#include <cmath>

PinHoverIconButton::PinHoverIconButton(const QString& symbol, const QString& tooltipTitle, const QString& shortcutHint,
                                       std::function<void()> onTap, QWidget* parent)
    : FloatingTapButton(tooltipTitle, shortcutHint, StudioTooltipEdge::top, std::move(onTap), parent),
      symbol_(symbol) {}

void PinHoverIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        // A press wins over hover, since both are usually set at once.
        painter.setBrush(QColor::fromRgbF(1, 1, 1, isPressed() ? 0.28f : 0.18f));
        painter.drawEllipse(QRectF(rect()));
    }
    // The symbol at 12 points, centred on whole points.
    constexpr double side = 14;
    // In a 26 point button the symbol starts at (26 - 14) / 2 = 6; at 27 points 6.5 rounds to 7.
    const QRectF symbolRect(std::round((width() - side) / 2), std::round((height() - side) / 2), side, side);
    SymbolIcons::paint(painter, symbolRect, symbol_, Qt::white);
}

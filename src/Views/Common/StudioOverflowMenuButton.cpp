/*
 * Draws a small rounded button with an ellipsis and pops up its menu on a click. Hover and
 * highlight feed look(), which picks the three colours that paintEvent then uses.
 */
#include "Views/Common/StudioOverflowMenuButton.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioTheme.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

StudioOverflowMenuButton::StudioOverflowMenuButton(double height, const QString& helpText, StudioTooltipEdge edge,
                                                   QWidget* parent)
    : StudioButton(parent), height_(height), menu_(new QMenu(this)) {
    setFixedSize(28, int(std::round(height)));
    InstantTooltip::attach(this, helpText, std::nullopt, edge);
    setAccessibleName(helpText);
    // The menu opens with its corner at the button's bottom left. this-> is needed because the
    // constructor's parameter hides the widget's height().
    connect(this, &QAbstractButton::clicked, this, [this] { menu_->popup(mapToGlobal(QPoint(0, this->height()))); });
}

void StudioOverflowMenuButton::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

StudioOverflowMenuButton::Look StudioOverflowMenuButton::look() const {
    // Highlight wins over hover, so a highlighted button looks the same under the pointer.
    if (highlighted_) return {Qt::white, StudioTheme::accent(this), Qt::transparent};
    if (isHovered())
        return {StudioTheme::primaryText(this), QColor::fromRgbF(1, 1, 1, 0.12f), StudioTheme::border(this)};
    return {StudioTheme::subtleText(this), StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.82),
            StudioTheme::border(this)};
}

void StudioOverflowMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look l = look();
    QPainterPath shape;
    // The half-pixel inset centres the 1-wide outline on pixel centres and keeps it inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    painter.fillPath(shape, l.fill);
    painter.setPen(QPen(l.outline, 1));
    painter.drawPath(shape);
    SymbolIcons::paint(painter, QRectF((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14), QStringLiteral("ellipsis"),
                       l.glyph);
}

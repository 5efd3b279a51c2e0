/*
 * Draws a rounded choice whose fill, weight and text colour follow the tile's selected state.
 * Measuring and painting share font(), so the two agree on the weight in use.
 */
#include "Views/Editor/ChoiceChip.h"

#include "Views/Common/StudioFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ChoiceChip::ChoiceChip(const QString& title, const Style& style, QWidget* parent)
    : SelectableTile(parent), title_(title), style_(style) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont ChoiceChip::font() const {
    return StudioFonts::system(style_.fontSize, isSelected() ? QFont::DemiBold : style_.unselectedWeight);
}

QSize ChoiceChip::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(title_))) + 8,
            int(std::ceil(metrics.height() + 2 * style_.verticalInset))};
}

// The narrow minimum lets a row or grid squeeze chips below their text width; paintEvent() then
// elides the title. The height is not given up.
QSize ChoiceChip::minimumSizeHint() const { return {10, sizeHint().height()}; }

void ChoiceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), style_.cornerRadius, style_.cornerRadius);
    if (isSelected()) {
        painter.fillPath(shape, StudioTheme::accent(this));
    } else if (style_.unselectedCard) {
        // Pressing darkens only an unselected card. A chip without a card shows no fill until it
        // is selected.
        painter.fillPath(shape,
                         isDown() ? StudioTheme::cardBackground(this).darker(108) : StudioTheme::cardBackground(this));
    }
    painter.setFont(font());
    painter.setPen(isSelected() ? QColor(Qt::white) : StudioTheme::color(style_.unselectedText, this));
    const QFontMetricsF metrics(font());
    // The rectangle loses 2 points on each side, matching the 4 taken from the width for eliding.
    painter.drawText(QRectF(rect()).adjusted(2, 0, -2, 0), Qt::AlignCenter,
                     metrics.elidedText(title_, Qt::ElideRight, width() - 4));
}

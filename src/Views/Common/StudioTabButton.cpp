/*
 * Paints one tab as a rounded plate with a symbol and a title, and measures the width it needs.
 * sizeHint() and paintEvent() lay out from the same constants and the same titleFont(), so a
 * change to the layout in one has to be made in the other too. Colours are worked out at each
 * paint from selection, hover and the theme.
 */
#include "Views/Common/StudioTabButton.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double iconSide = 13;
constexpr double spacing = 5.5;
constexpr double sidePadding = 12;

QFont titleFont(bool selected) { return StudioFonts::system(12.5, selected ? QFont::DemiBold : QFont::Medium); }

}  // namespace

StudioTabButton::StudioTabButton(QWidget* parent) : SelectableTile(parent) {}

QColor StudioTabButton::foregroundColor() const {
    if (isSelected()) return Qt::white;
    return isHovered() ? StudioTheme::primaryText(this) : StudioTheme::subtleText(this);
}

QColor StudioTabButton::backgroundColor() const {
    if (isSelected()) return StudioTheme::accent(this);
    return isHovered() ? StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.08) : QColor(Qt::transparent);
}

QSize StudioTabButton::sizeHint() const {
    // Measures with the font of the current selection state. A title 40 points wide gives 24 + 13
    // + 5.5 + 40 = 82.5, rounded up to 83 so the text is not cut.
    const double text = QFontMetricsF(titleFont(isSelected())).horizontalAdvance(title());
    return {int(std::ceil(sidePadding * 2 + iconSide + spacing + text)), 26};
}

void StudioTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RoundedFill::rect(painter, QRectF(rect()), 6.5, backgroundColor());
    const QColor foreground = foregroundColor();
    SymbolIcons::paint(painter, QRectF(sidePadding, (height() - iconSide) / 2, iconSide, iconSide), symbol(),
                       foreground);
    painter.setFont(titleFont(isSelected()));
    painter.setPen(foreground);
    painter.drawText(QRectF(sidePadding + iconSide + spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title());
}

/*
 * A flat button that sizes itself to its title and paints its own tile, darker while pressed;
 * measuring and drawing use the same font and must keep doing so for the title to fit.
 */
#include "Views/Editor/PresetChip.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

PresetChip::PresetChip(const QString& title, QWidget* parent) : StudioButton(parent), title_(title) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PresetChip::sizeHint() const {
    const QFontMetricsF metrics(StudioFonts::monospaced(11));
    // Leaves 4 at either side and 5 above and below: a title 30.4 wide and 14 high gives 39 by 24.
    return {int(std::ceil(metrics.horizontalAdvance(title_))) + 8, int(std::ceil(metrics.height() + 10))};
}

void PresetChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 6, 6);
    QColor fill = StudioTheme::cardBackground(this);
    if (isDown()) fill = fill.darker(108);
    painter.fillPath(tile, fill);
    painter.setFont(StudioFonts::monospaced(11));
    painter.setPen(StudioTheme::primaryText(this));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, title_);
}

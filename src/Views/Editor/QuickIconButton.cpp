/*
 * A button that paints an icon above a caption on a rounded tile, darker while pressed. sizeHint
 * and paintEvent share the constants below and the same font, so the height asked for is the
 * height the drawing fills; a change to one must be made in the other.
 */
#include "Views/Editor/QuickIconButton.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double iconSide = StudioBorderedButton::inspectorSymbolSide;
constexpr double spacing = 5;
constexpr double verticalInset = 10;

}  // namespace

QuickIconButton::QuickIconButton(const QString& title, const QString& systemImage, QWidget* parent)
    : StudioButton(parent), title_(title), symbol_(systemImage) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize QuickIconButton::sizeHint() const {
    const QFontMetricsF metrics(StudioFonts::system(11));
    return {int(std::ceil(metrics.horizontalAdvance(title_))) + 12,
            int(std::ceil(verticalInset * 2 + iconSide + spacing + metrics.height()))};
}

void QuickIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = StudioTheme::cardBackground(this);
    if (isDown()) fill = fill.darker(108);
    painter.fillPath(tile, fill);
    const QColor ink = StudioTheme::primaryText(this);
    // The icon is centred across the tile but pinned to the top inset, so extra height collects
    // below the caption.
    SymbolIcons::paint(painter, QRectF((width() - iconSide) / 2, verticalInset, iconSide, iconSide), symbol_, ink);
    const QFont font = StudioFonts::system(11);
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF text(0, verticalInset + iconSide + spacing, width(), QFontMetricsF(font).height());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, title_);
}

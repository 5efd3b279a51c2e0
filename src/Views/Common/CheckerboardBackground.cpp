/*
 * Fills the widget with a checkerboard tile whose side is worked out once, at construction.
 */
#include "Views/Common/CheckerboardBackground.h"

#include "Engine/CheckerboardTile.h"

#include <QPainter>

CheckerboardBackground::CheckerboardBackground(double tileSize, QWidget* parent)
    : QWidget(parent), side_(CheckerboardTile::side(tileSize)) {}

void CheckerboardBackground::paintEvent(QPaintEvent*) {
    const QImage tile = CheckerboardTile::image(side_);
    if (tile.isNull()) return;  // no tile, no checkerboard: nothing is drawn
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A textured brush repeats the tile from the widget's top left corner, whatever its size.
    painter.fillRect(rect(), QBrush(tile));
}

/*
 * Draws a one-pixel vertical line centred in a fixed-size widget: height 20 and margin 6 give 13
 * by 20, line at x 6.
 */
#include "Views/Common/StudioBarDivider.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>

#include <cmath>

StudioBarDivider::StudioBarDivider(double height, double margin, QWidget* parent) : QWidget(parent) {
    setFixedSize(int(std::round(2 * margin)) + 1, int(std::round(height)));
}

void StudioBarDivider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(QRect(width() / 2, 0, 1, height()), StudioTheme::border(this));
}

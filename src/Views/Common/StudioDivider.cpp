/*
 * Fills a strip of height 1 with the theme's border colour, looked up at each paint, so a repaint
 * is enough after a theme change.
 */
#include "Views/Common/StudioDivider.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>

StudioDivider::StudioDivider(QWidget* parent, bool overBar) : QWidget(parent), overBar_(overBar) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StudioDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (overBar_) painter.fillRect(rect(), StudioTheme::topBarBackground(this));
    painter.fillRect(rect(), StudioTheme::border(this));
}

#include "Views/Common/StudioDivider.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>

StudioDivider::StudioDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StudioDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), StudioTheme::border(this)); }

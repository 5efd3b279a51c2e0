/*
 * Draws a tinted, outlined frame over its siblings while a drag is over the page. The owner
 * reports the drag through setTargeted(), which controls visibility.
 */
#include "Views/Common/DropHighlightView.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>

DropHighlightView::DropHighlightView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropHighlightView::setTargeted(bool targeted) {
    // Repeated reports of the same state neither restack nor repaint anything.
    if (targeted_ == targeted) return;
    targeted_ = targeted;
    setVisible(targeted);
    // Siblings created after this view would otherwise lie above it.
    raise();
}

void DropHighlightView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3-point line lies wholly inside the frame.
    const QRectF frame = QRectF(rect()).adjusted(10, 10, -10, -10);
    QPainterPath outline;
    outline.addRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    const QColor accent = StudioTheme::accent(this);
    // The faint fill leaves the page readable beneath the outline.
    painter.fillPath(outline, StudioTheme::withOpacity(accent, 0.08));
    painter.strokePath(outline, QPen(accent, 3));
}

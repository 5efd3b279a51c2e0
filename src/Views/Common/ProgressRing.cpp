/*
 * Draws a faint full circle as the track and over it an accent arc for the stored progress,
 * repainting only when the clamped value changes.
 */
#include "Views/Common/ProgressRing.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>

#include <algorithm>

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressRing::setProgress(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) return;
    progress_ = progress;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the 2-pixel pen falls outside the path, so the ring is inset to keep its stroke within
    // the widget.
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.3), 2));
    painter.drawEllipse(ring);
    QPen arc(StudioTheme::accent(this), 2);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // A sliver from the start, so the ring shows that work has begun.
    const double shown = std::max(progress_, 0.04);
    // Qt counts sixteenths of a degree counterclockwise from three o'clock: 90 * 16 is the top,
    // and a negative span runs clockwise. A progress of 0.25 gives -1440, a quarter turn.
    painter.drawArc(ring, 90 * 16, -int(shown * 360 * 16));
}

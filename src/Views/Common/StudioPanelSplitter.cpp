/*
 * Turns horizontal drags on a narrow handle into width changes for a panel it knows only through
 * two callbacks. A press records the pointer and the panel's width, each move computes a new width
 * from those two, and the release ends the drag. The callbacks given to setWidthAccess must be
 * callable, as they are called without a check.
 */
#include "Views/Common/StudioPanelSplitter.h"

#include "Views/Common/StudioTheme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

StudioPanelSplitter::StudioPanelSplitter(QWidget* parent) : QWidget(parent) {
    setFixedWidth(handleWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
}

void StudioPanelSplitter::setLimits(double minWidth, double maxWidth, double defaultWidth) {
    minWidth_ = minWidth;
    maxWidth_ = maxWidth;
    defaultWidth_ = defaultWidth;
}

void StudioPanelSplitter::setWidthAccess(std::function<double()> getWidth, std::function<void(double)> setWidth) {
    getWidth_ = std::move(getWidth);
    setWidth_ = std::move(setWidth);
}

std::optional<double> StudioPanelSplitter::dragWidth(double startWidth, double startScreenX, double screenX,
                                                     double currentWidth, double minWidth, double maxWidth) {
    // Start width 316 and a pointer going from 1000 to 980 give 336; going to 1100 gives 216,
    // which a minimum of 264 raises to 264. If the panel is already 264 wide, nothing is returned.
    double candidate = std::round(startWidth - (screenX - startScreenX));
    if (candidate < minWidth) candidate = minWidth;
    if (candidate > maxWidth) candidate = maxWidth;
    if (std::abs(candidate - currentWidth) < 1) return std::nullopt;
    return candidate;
}

void StudioPanelSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double x = std::floor(width() / 2.0);
    const QColor blue = QColor::fromRgbF(0.25f, 0.56f, 1.0f);
    if (dragging_ || hovered_) {
        QColor line = blue;
        line.setAlphaF(dragging_ ? 0.95f : 0.65f);
        painter.fillRect(QRectF(x - 0.5, 0, 2, height()), line);
        return;
    }
    const bool dark = StudioTheme::isDark(this);
    painter.fillRect(QRectF(x, 0, 1, height()),
                     dark ? QColor::fromRgbF(1, 1, 1, 0.09f) : QColor::fromRgbF(0, 0, 0, 0.11f));
}

void StudioPanelSplitter::enterEvent(QEnterEvent* event) {
    // Hover highlights only in the active window: an inactive window does not react to the pointer.
    if (window()->isActiveWindow()) {
        hovered_ = true;
        update();
    }
    QWidget::enterEvent(event);
}

void StudioPanelSplitter::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void StudioPanelSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    // Screen coordinates, because the handle itself moves as the panel's width changes.
    dragStartScreenX_ = event->globalPosition().x();
    dragStartWidth_ = getWidth_();
    // Keeps the split cursor while the pointer is off the narrow handle; the release must restore
    // it.
    QApplication::setOverrideCursor(Qt::SplitHCursor);
    update();
}

void StudioPanelSplitter::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The default is set as it is, even beyond the limits.
    setWidth_(defaultWidth_);
}

void StudioPanelSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const std::optional<double> next =
        dragWidth(dragStartWidth_, dragStartScreenX_, event->globalPosition().x(), getWidth_(), minWidth_, maxWidth_);
    if (next) setWidth_(*next);
}

void StudioPanelSplitter::mouseReleaseEvent(QMouseEvent*) {
    // The release after a double click finds no drag, and restoring then would pop an override
    // cursor not pushed here.
    if (!dragging_) return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
    update();
}

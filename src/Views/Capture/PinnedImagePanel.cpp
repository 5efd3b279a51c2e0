#include "Views/Capture/PinnedImagePanel.h"

#include "Models/L10n.h"
#include "Models/PinPlacement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

PinnedImagePanel::PinnedImagePanel(QUuid pinID, QImage image, const QRect& frame)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pinID_(pinID),
      image_(std::move(image)),
      baseSize_(frame.size()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(L10n::text(QStringLiteral("贴图窗口")));
    setGeometry(frame);
}

void PinnedImagePanel::adjustZoomByFactor(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    const double zoom = std::clamp(zoom_ * factor, PinPlacement::minZoom, PinPlacement::maxZoom);
    if (std::abs(zoom - zoom_) <= 0.002) return;
    zoom_ = zoom;
    setGeometry(PinPlacement::zoomedFrame(geometry(), baseSize_, zoom_));
    update();
}

void PinnedImagePanel::resetTransform() {
    zoom_ = 1;
    setWindowOpacity(1);
    setGeometry(PinPlacement::zoomedFrame(geometry(), baseSize_, 1));
    update();
}

void PinnedImagePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

void PinnedImagePanel::mousePressEvent(QMouseEvent* event) {
    dragStart_ = event->globalPosition().toPoint();
}

void PinnedImagePanel::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->globalPosition().toPoint();
    move(pos() + now - dragStart_);
    dragStart_ = now;
}

void PinnedImagePanel::mouseDoubleClickEvent(QMouseEvent*) {
    if (onEdit) onEdit(image_);
}

void PinnedImagePanel::wheelEvent(QWheelEvent* event) {
    // A wheel notch (15°) zooms by e^(0.015 · 15).
    const double delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 8.0 : event->pixelDelta().y();
    if (std::abs(delta) > 0.001) adjustZoomByFactor(std::exp(0.015 * delta));
}

void PinnedImagePanel::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (onClosePin) onClosePin(pinID_);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || (modifiers == Qt::NoModifier && key == Qt::Key_E)) {
        if (onEdit) onEdit(image_);
    } else if (modifiers == Qt::ControlModifier && key == Qt::Key_P) {
        // taken, so nothing else pins the pin
    } else if (modifiers == Qt::ControlModifier && key == Qt::Key_W) {
        if (onClosePin) onClosePin(pinID_);
    } else if (modifiers == Qt::ControlModifier && key == Qt::Key_C) {
        if (onCopy) onCopy(image_);
    } else if ((modifiers == Qt::ControlModifier || modifiers == Qt::NoModifier) && key == Qt::Key_0) {
        resetTransform();
    } else {
        QWidget::keyPressEvent(event);
    }
}

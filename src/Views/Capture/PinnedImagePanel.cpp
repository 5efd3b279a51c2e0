/*
 * A frameless window on top of others that holds one pinned image with its zoom and opacity. Input
 * arrives by two paths, callbacks from the content view and key presses, and both end in the same
 * methods. Zoom and opacity are applied to the window here and confirmed by a badge, while
 * copying, editing and closing are passed on to whoever set the panel's handlers. The image itself
 * is never changed, so copy and edit hand over the original at any zoom.
 */
#include "Views/Capture/PinnedImagePanel.h"

#include "Models/L10n.h"
#include "Models/Capture/PinPlacement.h"
#include "Platform/X11/X11WindowState.h"
#include "Views/Capture/PinnedImageContentView.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

PinnedImagePanel::PinnedImagePanel(QUuid pinID, QImage image, const QRect& frame)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pinID_(pinID),
      image_(std::move(image)),
      baseSize_(frame.size()) {
    // The manager holds the panel in a smart pointer, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_TranslucentBackground);  // the rounded corners
    setWindowTitle(L10n::text(QStringLiteral("贴图窗口")));
    // The content view's callbacks reach the panel only while it lives.
    const QPointer<PinnedImagePanel> self(this);
    // Wraps a method as a callback that passes its arguments on and does nothing once the panel is
    // gone.
    const auto call = [self](auto action) {
        return [self, action](auto... arguments) {
            if (self) (self->*action)(arguments...);
        };
    };
    PinnedImageContentView::Callbacks callbacks{
        .onDragDelta =
            [self](double dx, double dy) {
        if (self) self->move(self->pos() + QPoint(int(std::round(dx)), int(std::round(dy))));
        },
        .onDoubleClick = call(&PinnedImagePanel::edit),
        .onScrollZoom =
            [self](double delta) {
        // The exponent makes steps multiply, so equal steps up and down cancel out. A wheel notch
        // of 2.4 gives exp(0.036), about 1.037, which takes 100% to 104%.
        if (self && std::abs(delta) > 0.001) self->adjustZoomByFactor(std::exp(0.015 * delta));
        },
        .onMagnifyZoom =
            [self](double magnification) {
        if (self) self->adjustZoomByFactor(std::exp(magnification));
        },
        .onScrollOpacity = call(&PinnedImagePanel::adjustOpacity), .onCopy = call(&PinnedImagePanel::copy),
        .onResetTransform = call(&PinnedImagePanel::resetTransform), .onClose = call(&PinnedImagePanel::closeResult),
        .onCloseAll =
            [self] {
        if (self && self->onCloseAllPins) self->onCloseAllPins();
        },
        };
    content_ = new PinnedImageContentView(image_, std::move(callbacks), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    setGeometry(frame);
    // Pins stay in view on every desktop.
    winId();
    // Needs the native window that winId() has just created; before that windowHandle() is null.
    X11WindowState::keepOnAllDesktops(windowHandle());
}

void PinnedImagePanel::adjustZoomByFactor(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    const double zoom = std::clamp(zoom_ * factor, PinPlacement::minZoom, PinPlacement::maxZoom);
    // At either limit the clamped zoom no longer changes, so neither the frame nor the badge is
    // touched.
    if (std::abs(zoom - zoom_) <= 0.002) return;
    zoom_ = zoom;
    // Takes the original size and the total zoom, not the current size and a factor.
    setGeometry(PinPlacement::zoomedFrame(geometry(), baseSize_, zoom_));
    content_->showTransientBadge(QStringLiteral("%1%").arg(std::lround(zoom_ * 100)));
}

void PinnedImagePanel::adjustOpacity(double deltaY) {
    // Written as a negation so that NaN is turned away as well.
    if (!(std::abs(deltaY) > 0.001)) return;
    // A wheel notch of 2.4 changes opacity by 0.0288, so a full 1 becomes 97%. The floor of 0.25
    // keeps the pin from vanishing.
    const double opacity = std::clamp(opacity_ + 0.012 * deltaY, 0.25, 1.0);
    // Small steps are dropped, not gathered.
    if (std::abs(opacity - opacity_) <= 0.004) return;
    opacity_ = opacity;
    setWindowOpacity(opacity_);
    content_->showTransientBadge(
        L10n::text(QStringLiteral("透明度 %1$@%"), QString::number(std::lround(opacity_ * 100))));
}

// Sets both values directly, past the small-step checks, so the badge appears even if nothing
// changed.
void PinnedImagePanel::resetTransform() {
    zoom_ = 1;
    opacity_ = 1;
    setWindowOpacity(1);
    setGeometry(PinPlacement::zoomedFrame(geometry(), baseSize_, 1));
    content_->showTransientBadge(QStringLiteral("100%"));
}

void PinnedImagePanel::copy() {
    // The badge confirms a copy only when the handler reports success.
    if (onCopy && onCopy(image_)) content_->showTransientBadge(L10n::text(QStringLiteral("已复制")));
}

void PinnedImagePanel::closeResult() {
    if (onClosePin) onClosePin(pinID_);
}

void PinnedImagePanel::edit() {
    if (onEdit) onEdit(image_);
}

// The result has three cases: no value for a key that is not the pin's, a null pointer for one
// that is taken without effect, and otherwise the method to run.
std::optional<PinnedImagePanel::KeyAction> PinnedImagePanel::keyAction(const QKeyEvent& event) {
    // Dropping the keypad flag lets 0 on the number pad count as a plain key.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    const bool plain = modifiers == Qt::NoModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    if (key == Qt::Key_Escape || (ctrl && key == Qt::Key_W)) return &PinnedImagePanel::closeResult;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (plain && key == Qt::Key_E)) return &PinnedImagePanel::edit;
    if (ctrl && key == Qt::Key_P) return nullptr;  // taken, so nothing else pins the pin
    if (ctrl && key == Qt::Key_C) return &PinnedImagePanel::copy;
    if ((ctrl || plain) && key == Qt::Key_0) return &PinnedImagePanel::resetTransform;
    return std::nullopt;
}

bool PinnedImagePanel::event(QEvent* event) {
    // The application's menu shortcuts must not take the pin's own keys: they come as key presses.
    if (event->type() == QEvent::ShortcutOverride && keyAction(static_cast<QKeyEvent&>(*event))) {
        // Accepting the override makes Qt send the key on to keyPressEvent(), which runs the
        // action.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void PinnedImagePanel::keyPressEvent(QKeyEvent* event) {
    const std::optional<KeyAction> action = keyAction(*event);
    if (!action) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A taken key without a method, Ctrl+P, ends here and does not reach the base class.
    if (*action) (this->**action)();
}

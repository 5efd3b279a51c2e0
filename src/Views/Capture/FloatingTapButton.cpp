/*
 * Turns raw mouse events into hover and press flags, a hint and a tap action, leaving the painting
 * to a subclass. Each change of a flag asks for a repaint. The hint is shown through a shared
 * controller under an identifier made for each button, so a button withdraws only its own.
 */
#include "Views/Capture/FloatingTapButton.h"

#include "Views/Common/StudioInstantTooltipController.h"

#include <QMouseEvent>

FloatingTapButton::FloatingTapButton(const QString& tooltipTitle, const std::optional<QString>& shortcutHint,
                                     StudioTooltipEdge tooltipEdge, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      tooltipTitle_(tooltipTitle),
      shortcutHint_(shortcutHint),
      tooltipEdge_(tooltipEdge),
      onTap_(std::move(onTap)) {
    setAccessibleName(tooltipTitle);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

// This flag is separate from QWidget::setEnabled(), so a disabled button still receives mouse
// events and hover.
void FloatingTapButton::setEnabledState(bool enabled) {
    enabled_ = enabled;
    if (!enabled) pressed_ = false;
    update();
}

void FloatingTapButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    if (!tooltipTitle_.isEmpty()) {
        StudioInstantTooltipController::shared().show(tooltipID_, tooltipTitle_, shortcutHint_, this, tooltipEdge_,
                                                      true);
    }
    QWidget::enterEvent(event);
}

void FloatingTapButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    pressed_ = false;
    update();
    StudioInstantTooltipController::shared().hide(tooltipID_);
    QWidget::leaveEvent(event);
}

void FloatingTapButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The event stays accepted, so a click on a disabled button does not fall through to the
    // parent.
    if (!enabled_) return;
    pressed_ = true;
    update();
    StudioInstantTooltipController::shared().hide(tooltipID_);
}

void FloatingTapButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
    // Qt sends the release here even when the pointer has left, hence the bounds check.
    if (enabled_ && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void FloatingTapButton::hideEvent(QHideEvent* event) {
    StudioInstantTooltipController::shared().hide(tooltipID_);
    QWidget::hideEvent(event);
}
